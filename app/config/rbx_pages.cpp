// The RBX pages: their ten commands, the baud-rate check against the IMU message rate, and the module's
// replies written back into the pages, asked for or not. Replies arrive by value.
#include <algorithm>

#include "configuration_all.h"
#include "rbx_commands.h"
#include "reply_values.h"
#include "ui_configurationAll.h"

namespace {

constexpr const char* kRateWarning =
    "There is an error in the Baud Rate and Message Rate of UART Interface configuration, please check again!";
constexpr const char* kRateWarningColour = "#ff0000";
// The highest message-rate entry each baud rate carries; the others carry every rate.
constexpr uint32_t kSlowBaudRate = 115200;
constexpr int kSlowBaudRateLastRateEntry = 3;  // 100 Hz
constexpr uint32_t kMiddleBaudRate = 230400;
constexpr int kMiddleBaudRateLastRateEntry = 4;  // 200 Hz

constexpr const char* kAckSuccessColour = "#33CC33";
constexpr const char* kAckInvalidColour = "#FFCC00";
constexpr const char* kAckFailedColour = "#FF0000";
constexpr std::array<const char*, 3> kAckResults{"Execution successful", "Invalid parameters", "Execution failed"};
constexpr std::array<const char*, 3> kAckColours{kAckSuccessColour, kAckInvalidColour, kAckFailedColour};

constexpr std::array<const char*, 3> kCalibrationStates{"0x00: no calibration parameters or error.",
                                                        "0x01 : The calibration phase was not fully executed.",
                                                        "0x02 : Calibration passed."};
constexpr const char* kUnknownCalibrationState = "N/A";
constexpr std::array<uint8_t, 2> kMessageVersions{2, 3};
constexpr std::array<uint8_t, 2> kImuIndexes{1, 2};

// A version record's three texts joined by single blanks.
template <typename Record>
QString versionText(const Record& record, const QString& version) {
  return version + QLatin1Char(' ') + latin1(record.version_10) + QLatin1Char(' ') + latin1(record.version_8);
}

}  // namespace

bool configurationAll::imuIndexShown() const { return !ui->comboBoxRBXCFG_MSGIMUIndex->isHidden(); }

void configurationAll::on_Query_RBXCFG_UART_clicked() { sendBinary(rbxUartQuery()); }

void configurationAll::on_Set_RBXCFG_UART_clicked() {
  sendBinary(rbxUartSet(ui->comboBoxRBXCFG_UARTBaudRate->currentIndex(), ui->comboBoxRBXCFG_UARTParity->currentIndex(),
                        ui->comboBoxRBXCFG_UARTStopBit->currentIndex()));
}

void configurationAll::on_Query_RBXCFG_MSG_clicked() {
  sendBinary(rbxRateQuery({ui->comboBoxRBXCFG_MSGRate->currentIndex(), ui->comboBoxRBXCFG_MSGMsgVer->currentIndex(),
                           ui->comboBoxRBXCFG_MSGIMUIndex->currentIndex(), imuIndexShown()}));
}

void configurationAll::on_Set_RBXCFG_MSG_clicked() {
  sendBinary(rbxRateSet({ui->comboBoxRBXCFG_MSGRate->currentIndex(), ui->comboBoxRBXCFG_MSGMsgVer->currentIndex(),
                         ui->comboBoxRBXCFG_MSGIMUIndex->currentIndex(), imuIndexShown()}));
}

void configurationAll::on_Set_RBXCTL_RTS_clicked() { sendBinary(rbxImuRestart()); }

void configurationAll::on_Set_RBXCTL_PAR_clicked() { sendBinary(rbxParameters(ui->comboBoxRBXCTL_PARMode->currentIndex())); }

void configurationAll::on_Query_RBXINF_VER_clicked() { sendBinary(rbxVersionQuery()); }

void configurationAll::on_Query_RBXINF_SN_clicked() { sendBinary(rbxSerialNumberQuery()); }

void configurationAll::on_Query_RBXINF_INTVER_clicked() {
  sendBinary(rbxInternalVersionQuery(ui->comboBoxRBXINF_INTVERID->currentIndex()));
}

void configurationAll::on_Query_RBXSEN_IMUCALSTATUS_clicked() { sendBinary(rbxCalibrationStatusQuery()); }

void configurationAll::on_comboBoxRBXCFG_MSGMsgVer_currentIndexChanged(int index) {
  const bool withImu = index == 0;
  ui->comboBoxRBXCFG_MSGIMUIndex->setEnabled(withImu);
  ui->label_IMUIndex->setEnabled(withImu);
}

void configurationAll::on_comboBoxRBXCFG_UARTBaudRate_currentTextChanged(const QString& text) {
  const uint baudRate = text.toUInt();
  const int rateEntry = ui->comboBoxRBXCFG_MSGRate->currentIndex();
  const bool tooFast = (baudRate == kSlowBaudRate && rateEntry > kSlowBaudRateLastRateEntry) ||
                       (baudRate == kMiddleBaudRate && rateEntry > kMiddleBaudRateLastRateEntry);
  if (tooFast) appendLog(QString::fromLatin1(kRateWarning), kRateWarningColour);
}

void configurationAll::updateRBXACK(LUMO_RBX_ACK reply) {
  // The length comes from the module; the frame holds no more than its array.
  const int length = std::min<int>(reply.base.frame_length, sizeof reply.base.frame);
  QString frame;
  for (int i = 0; i < length; ++i) {
    frame += QStringLiteral("%1 ").arg(reply.base.frame[i], 2, 16, QLatin1Char('0')).toUpper();
  }
  const char* result = entryValue(kAckResults, reply.result);
  appendLog(frame + QLatin1String(" ACK:") + QLatin1String(result != nullptr ? result : ""),
            entryValue(kAckColours, reply.result));
}

void configurationAll::updateRBXUART(LUMO_RBX_UART reply) {
  selectValue(ui->comboBoxRBXCFG_UARTBaudRate, kRbxBaudRates, reply.baud_rate);
}

void configurationAll::updateRBXMSG(LUMO_RBX_CFG_MSG reply) {
  selectValue(ui->comboBoxRBXCFG_MSGRate, kRbxMessageRates, reply.rate);
  selectValue(ui->comboBoxRBXCFG_MSGMsgVer, kMessageVersions, reply.version);
  if (!imuIndexShown()) return;
  const bool withImu = reply.version == kRbxFirstMessageVersion;
  ui->comboBoxRBXCFG_MSGIMUIndex->setEnabled(withImu);
  ui->label_IMUIndex->setEnabled(withImu);
  if (withImu) selectValue(ui->comboBoxRBXCFG_MSGIMUIndex, kImuIndexes, reply.imu_index);
}

void configurationAll::updateRBXINFVER(LUMO_RBX_INF_VER reply) {
  ui->lineEditFVersion->setText(versionText(reply, latin1(reply.version)));
}

void configurationAll::updateRBXINFINTVER(LUMO_RBX_INF_INVER reply) {
  ui->lineEditRBXINF_INTVERID->setText(versionText(reply, latin1(reply.text)));
}

void configurationAll::updateRBXINFSN(LUMO_RBX_INF_SN reply) {
  const int count = std::min<int>(reply.sn_length, sizeof reply.sn);
  ui->lineEditRBXINF_SNINFSN->setText(
      QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(reply.sn), count).toHex().toUpper()));
}

void configurationAll::updateRBXIMUCALSTATUS(LUMO_RBX_IMUCALSTATUS reply) {
  const char* state = entryValue(kCalibrationStates, reply.status);
  ui->lineEditRBXSEN_IMUCALSTATUS->setText(QLatin1String(state != nullptr ? state : kUnknownCalibrationState));
}
