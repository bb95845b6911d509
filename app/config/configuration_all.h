// The module configuration window (view 15): a tree of receiver commands beside a stack of one page per
// command, and a log pane. Each page button builds one command from the page, logs it in the pane and emits
// its bytes, which the main window writes to the serial port while one is open; the module's replies, parsed
// by the data path, fill the pages again. Which commands the tree offers follows the connected model.
#pragma once

#include <QDialog>
#include <QMap>

#include "lumo_prvl.h"
#include "lumo_rbx.h"
#include "lumo_rtcm3_999.h"
#include "reference_position.h"

// The column of the command tree that holds the command names.
inline constexpr int kTreeNameColumn = 0;

class QStandardItemModel;
class QModelIndex;
class QTreeWidgetItem;
struct BinaryCommand;
struct PrvlCommand;

namespace Ui {
class configurationAll;
}

class configurationAll : public QDialog {
  Q_OBJECT

 public:
  explicit configurationAll(QWidget* parent = nullptr);
  ~configurationAll() override;

  // NMEA checksum of everything after the first character (the '$'), appended as "*" and two upper-case
  // hexadecimal digits; appendChecksumLine adds CR LF after them. Both return the checksum.
  static quint8 appendChecksum(QByteArray& command);
  static quint8 appendChecksumLine(QString& command);
  // The two check bytes of an RBX frame, over everything after its two sync bytes, appended to the frame;
  // returns them as text, each behind a blank (" A1 B2").
  static QString appendFletcher(QByteArray& frame);
  // The CRC-32 of a FusionEngine message given as hexadecimal text (anything but the digits skipped), as the
  // four bytes least significant first: " B0  B1 B2 B3 ".
  static QString fusionCrcText(const QString& message);
  // True when `text` holds `marker`, taken literally, followed at once by "_" or ".".
  static bool modelMatches(const QString& text, const QString& marker);

  // Called on every connection: titles the window after the model and shows only the tree items of the
  // command sets the model (and the markers of its firmware version text) supports.
  void showModelCommands(const QString& model, const QString& firmwareVersion);

  // Key i gives the one-bit mask 1 << i, for i from 0 to 15.
  const QMap<int, int> bitMaskTable;

 signals:
  void sendData(const QByteArray& data);
  // The bytes live only during the emission.
  void sendData(const char* data, uint size);

 public slots:
  // The module's replies; a record lives only during the call.
  void updatePRVLVERNO(LUMO_PRVLVERNO_Q_T* reply);
  void updatePRVLCFGUART(LUMO_PRVLCFGUART_SG_T* reply);
  void updatePRVLCFGPROT(LUMO_PRVLCFGPROT_SG_T* reply);
  void updatePRVLCFGFIXRATE(LUMO_PRVLCFGFIXRATE_SG_T* reply);
  void updatePRVLCFGMSGRATE(LUMO_PRVLCFGMSGRATE_SG_T* reply);
  void updatePRVLCFGSBAS(LUMO_PRVLCFGSBAS_SG_T* reply);
  void updatePRVLCFGCNST(LUMO_PRVLCFGCNST_SG_T* reply);
  void updatePRVLUNIQID(LUMO_PRVLUNIQID_Q_T* reply);
  void updatePRVLCFGPPS(LUMO_PRVLCFGPPS_SG_T* reply);
  void updatePRVLCFGRTCM(LUMO_PRVLCFGRTCM_SG_T* reply);
  void updatePRVLCFGNMEADP(LUMO_PRVLCFGNMEADP_SG_T* reply);
  void updatePRVLCFGNMEATID(LUMO_PRVLCFGNMEATID_SG_T* reply);
  void updatePRVLCFGODO(LUMO_PRVLCFGODO_SG_T* reply);
  void updatePRVLCFGGEOFENCE(LUMO_PRVLCFGGEOFENCE_SG_T* reply);
  // The survey-in's progress, and once it is done the surveyed position.
  void updatePRVLSVINSTATUS(LUMO_PRVLSVINSTATUS_O_T* reply);
  // Shown only when it answers the page's own RCC query: the first reply after a query, none otherwise.
  void updateRTCMRCC(LUMO_RTCM3_MSG_999_RCC_T* reply);
  // RBX replies, shown whether this window asked for them or not.
  void updateRBXACK(LUMO_RBX_ACK reply);
  void updateRBXUART(LUMO_RBX_UART reply);
  void updateRBXMSG(LUMO_RBX_CFG_MSG reply);
  void updateRBXINFVER(LUMO_RBX_INF_VER reply);
  void updateRBXINFSN(LUMO_RBX_INF_SN reply);
  void updateRBXINFINTVER(LUMO_RBX_INF_INVER reply);
  void updateRBXIMUCALSTATUS(LUMO_RBX_IMUCALSTATUS reply);

 private slots:
  // Bound by name to the form's objects.
  void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void on_GC_PRVLCOLD_clicked();
  void on_GC_PRVLWARM_clicked();
  void on_GC_PRVLHOT_clicked();
  void on_GC_PRVLSRR_clicked();
  void on_GC_PRVLSAVEPAR_clicked();
  void on_GC_PRVLRESTOREPAR_clicked();
  void on_poll_PRVLVERNO_clicked();
  void on_Query_PRVLCFGCNST_clicked();
  void on_Set_PRVLCFGCNST_clicked();
  void on_Query_PRVLCFGFIXRATE_clicked();
  void on_Set_PRVLCFGFIXRATE_clicked();
  void on_Query_PRVLCFGNMEADP_clicked();
  void on_Set_PRVLCFGNMEADP_clicked();
  void on_Query_PRVLCFGMSGRATE_clicked();
  void on_Set_PRVLCFGMSGRATE_clicked();
  void on_Query_PRVLCFGUART_clicked();
  void on_Set_PRVLCFGUART_clicked();
  void on_set_PRVLDEBUGON_clicked();
  void on_set_PRVLDEBUGOFF_clicked();
  void on_Query_PRVLCFGPPS_clicked();
  void on_Set_PRVLCFGPPS_clicked();
  void on_Query_PRVLCFGODO_clicked();
  void on_Set_PRVLCFGODO_clicked();
  void on_set_PRVLRESETODO_clicked();
  void on_Query_PRVLCFGGEOFENCE_clicked();
  void on_set_PRVLCFGGEOFENCE_clicked();
  void on_Query_PRVLCFGANTENNA_clicked();
  void on_Set_PRVLCFGANTENNA_clicked();
  void on_Set_PRVLCFGPROT_clicked();
  void on_Query_PRVLCFGPROT_clicked();
  void on_Setting_PRVLGNSSSTART_clicked();
  void on_Set_PRVXCFGFIXRATE_clicked();
  void on_Query_PRVXCFGFIXRATE_clicked();
  void on_Set_PRVLCFGSBAS_clicked();
  void on_Query_PRVLCFGSBAS_clicked();
  void on_Query_PRVLUNIQID_clicked();
  void on_Setting_PRVLGNSSSTOP_clicked();
  void on_comboBoxPRVLCFGMSGRATEMsgName_currentIndexChanged(int index);
  void on_Set_PRVLCFGRTCM_clicked();
  void on_Query_PRVLCFGRTCM_clicked();
  void on_Set_PRVLCFGNMEATID_clicked();
  void on_Query_PRVLCFGNMEATID_clicked();
  void on_lineEditPRVLCFGODOInitDist_textChanged(const QString& text);
  void on_comboBox_PRVLCFGGEOFENCEShape_currentIndexChanged(int index);
  void on_Setting_ResetRequest_clicked();
  void on_Setting_ShutdownFlag_clicked();
  void on_Query_SetGetConfiguration_clicked();
  void on_Setting_SetGetConfiguration_clicked();
  void on_Setting_SaveConfiguration_clicked();
  void on_Query_SetGetMessageRate_clicked();
  void on_Setting_SetGetMessageRate_clicked();
  void on_comboBoxProtocolTypeMSG_currentIndexChanged(int index);
  void on_comboBoxMessageID02_currentIndexChanged(int index);
  void on_Setting_RCC_clicked();
  void on_Query_RCC_clicked();
  void on_Set_RBXCFG_UART_clicked();
  void on_Query_RBXCFG_UART_clicked();
  void on_Set_RBXCFG_MSG_clicked();
  void on_Query_RBXCFG_MSG_clicked();
  void on_comboBoxRBXCFG_MSGMsgVer_currentIndexChanged(int index);
  void on_comboBoxRBXCFG_UARTBaudRate_currentTextChanged(const QString& text);
  void on_Set_RBXCTL_RTS_clicked();
  void on_Set_RBXCTL_PAR_clicked();
  void on_Query_RBXINF_VER_clicked();
  void on_Query_RBXINF_SN_clicked();
  void on_Query_RBXINF_INTVER_clicked();
  void on_Query_RBXSEN_IMUCALSTATUS_clicked();
  void on_pushButton_AutoSurvey_clicked();
  void on_pushButton_save_clicked();
  void on_pushButton_assign_clicked();
  void on_pushButton_clear_Item_clicked();
  void on_listView_doubleClicked(const QModelIndex& index);
  void on_radioButton_lla_clicked();
  void on_radioButton_xyz_clicked();

 private:
  // WGS-84: latitude and longitude in radians from X, Y and Z in metres.
  static Geodetic ecefToLla(double x, double y, double z);
  // X, Y and Z of latitude and longitude in degrees and height in metres, kept as the fixed base position and
  // shown in the manual ECEF edits.
  void llaToEcef(double latitude, double longitude, double height);
  // The position in the manual edits, or in the surveyed result edits: ECEF as given, LLA converted.
  void showSavedPosition(double x, double y, double z);
  void showSurveyInPosition(double x, double y, double z);
  // The RBX rate commands and replies take their frame form from whether the IMU index row is shown.
  bool imuIndexShown() const;
  // Checksum, CR LF, the log line and the emission of a PRVL sentence.
  void sendPrvl(PrvlCommand command);
  // The log line of a binary command and the emission of its bytes; for a refused one the reason in red.
  void sendBinary(const BinaryCommand& command);
  // One time-stamped line of `text`, taken as plain text, in the command colour; logError in red.
  void logCommand(const QString& text);
  void logError(const QString& text);
  // Without a colour the pane's current one goes on.
  void appendLog(const QString& text, const char* colour);
  // The page's own text validators, which keep typed text from adding fields or sentences.
  void installValidators();
  // The manual position takes latitude, longitude and altitude or X, Y and Z, as the radio buttons say.
  void enableManualPosition();
  // Shows or hides the geofence's points beyond the circle's.
  void showGeofencePolygon(bool polygon);
  // The message-rate page's alternative rows: the message ids of the NMEA or of the Debug protocol, the full or
  // the short rate list.
  void showNmeaMessageIds(bool nmea);
  void showFullRateList(bool full);
  void hideAllTreeItems();
  void showTreeItems(const char* const* texts, std::size_t count);
  template <std::size_t N>
  void showTreeItems(const char* const (&texts)[N]) {
    showTreeItems(texts, N);
  }

  Ui::configurationAll* ui;
  QStandardItemModel* savedPointModel = nullptr;
  // Set by the RCC query, cleared by the reply it shows; no time-out.
  bool rccQueryPending = false;
  // The last fixed base position read by Assign: latitude, longitude in degrees, height in metres; and ECEF.
  Geodetic fixedBaseLla{};
  Cartesian fixedBaseEcef{};
};
