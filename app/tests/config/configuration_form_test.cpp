// The generated form of the configuration window, built on a bare dialog: its whole structure against a
// reviewed dump, the command tree and the page stack, every text it shows, and the binding of an owner's
// slots by name.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include "form_dump.h"
#include "ui_configurationAll.h"

namespace {

using dv::test::dumpForm;

constexpr const char* kGolden = DRAVO_TEST_DATA_DIR "/configuration_form.dump";

struct BareForm {
  BareForm() { form.setupUi(&dialog); }
  QDialog dialog;
  Ui::configurationAll form;
};

TEST(ConfigurationForm, BuildsTheReviewedStructure) {
  BareForm bare;
  const QStringList dump = dumpForm(&bare.dialog);
  QFile golden(QString::fromLatin1(kGolden));
  const QStringList expected = golden.open(QIODevice::ReadOnly | QIODevice::Text)
                                   ? QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   : QStringList();
  if (dump != expected) {
    // For review: the dump as built now.
    QFile actual(QStringLiteral("configuration_form.dump.actual"));
    if (actual.open(QIODevice::WriteOnly | QIODevice::Text)) actual.write(dump.join(QLatin1Char('\n')).toUtf8() + '\n');
  }
  ASSERT_EQ(dump.size(), expected.size());
  for (int i = 0; i < dump.size(); ++i) EXPECT_EQ(dump[i], expected[i]) << "line " << i + 1;
}

// Path (position among siblings from 1), shown text, page.
const struct {
  const char* path;
  const char* shown;
  const char* page;
} kTree[] = {
    {"1", "NMEA Protocol", "page"},
    {"1.1", "PRVL Messages", "page"},
    {"1.1.1", "PRVLCOLD", "page_PRVLCOLD"},
    {"1.1.2", "PRVLWARM", "page_PRVLWARM"},
    {"1.1.3", "PRVLHOT", "page_PRVLHOT"},
    {"1.1.4", "PRVLSRR", "page_PRVLSRR"},
    {"1.1.5", "PRVLVERNO", "page_PRVLVERNO"},
    {"1.1.6", "PRVLCFGFIXRATE", "page_PRVLCFGFIXRATE"},
    {"1.1.7", "PRVLCFGNMEADP", "page_PRVLCFGNMEADP"},
    {"1.1.8", "PRVLCFGMSGRATE", "page_PRVLCFGMSGRATE"},
    {"1.1.9", "PRVLCFGUART", "page_PRVLCFGUART"},
    {"1.1.10", "PRVLCFGPROT", "page_PRVLCFGPROT"},
    {"1.1.11", "PRVLSAVEPAR", "page_PRVLSAVEPAR"},
    {"1.1.12", "PRVLRESTOREPAR", "page_PRVLRESTOREPAR"},
    {"1.1.13", "PRVLGNSSSTART", "page_PRVLGNSSSTART"},
    {"1.1.14", "PRVLGNSSSTOP", "page_PRVLGNSSSTOP"},
    {"1.1.15", "PRVLCFGSBAS", "page_PRVLCFGSBAS"},
    {"1.1.16", "PRVLCFGCNST", "page_PRVLCFGCNST"},
    {"1.1.17", "PRVLUNIQID", "page_PRVLUNIQID"},
    {"1.1.18", "PRVLDEBUGON", "page_PRVLDEBUGON"},
    {"1.1.19", "PRVLDEBUGOFF", "page_PRVLDEBUGOFF"},
    {"1.1.20", "PRVLCFGPPS", "page_PRVLCFGPPS"},
    {"1.1.21", "PRVLCFGRTCM", "page_PRVLCFGRTCM"},
    {"1.1.22", "PRVLCFGNMEATID", "page_PRVLCFGNMEATID"},
    {"1.1.23", "PRVLCFGODO", "page_PRVLCFGODO"},
    {"1.1.24", "PRVLRESETODO", "page_PRVLRESETODO"},
    {"1.1.25", "PRVLCFGGEOFENCE", "page_PRVLCFGGEOFENCE"},
    {"1.1.26", "PRVLCFGANTENNA", "page_PRVLCFGANTENNA"},
    {"1.1.27", "PRVLSVINSTATUS", "page_PRVLSVINSTATUS"},
    {"2", "Binary Protocol", "page"},
    {"2.1", "Reset Request (13002)", "page_ResetRequest"},
    {"2.2", "Shutdown Request (13005)", "page_ShutdownRequest"},
    {"2.3", "Set Configuration (13100)&Get Configuration (13101)", "page_SetGetConfiguration"},
    {"2.4", "Save Configuration (13102)", "page_SaveConfiguration"},
    {"2.5", "Set Message Rate (13220) & Get Message Rate (13221)", "page_SetGetMessageRate"},
    {"3", "Proprietary RTCM Protocol", "page"},
    {"3.1", "RCC", "page_RCC"},
    {"4", "RBX Protocol", "page"},
    {"4.1", "CFG Messages", "page"},
    {"4.1.1", "UART (0x02 0x01)", "page_RBXCFG_UART"},
    {"4.1.2", "MSG (0x02 0x10)", "page_RBXCFG_MSG"},
    {"4.2", "CTL Messages", "page"},
    {"4.2.1", "RST (0x03 0x01)", "page_RBXCTL_RST"},
    {"4.2.2", "PAR (0x03 0x02)", "page_RBXCTL_PAR"},
    {"4.3", "INF Messages", "page"},
    {"4.3.1", "VER (0x06 0x01)", "page_RBXINF_VER"},
    {"4.3.2", "SN (0x06 0x02)", "page_RBXINF_SN"},
    {"4.3.3", "INTVER (0x06 0x10)", "page_RBXINF_INTVER"},
    {"4.4", "SEN Messages", "page"},
    {"4.4.1", "IMUCALSTATUS (0x10 0x02)", "page_RBXSEN_IMUCALSTATUS"},
};

// Every item depth first, with its path.
void collect(QTreeWidgetItem* item, const QString& path, QList<QPair<QString, QTreeWidgetItem*>>& items) {
  items.append({path, item});
  for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), path + QStringLiteral(".%1").arg(i + 1), items);
}

TEST(ConfigurationForm, TreeHoldsEveryCommandInOrderWithItsPage) {
  BareForm bare;
  QTreeWidget* tree = bare.form.treeWidget;
  EXPECT_EQ(tree->headerItem()->text(0), "LUMO");
  EXPECT_EQ(tree->headerItem()->text(1), "subWidget");
  QList<QPair<QString, QTreeWidgetItem*>> items;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) collect(tree->topLevelItem(i), QString::number(i + 1), items);
  ASSERT_EQ(items.size(), int(std::size(kTree)));
  for (int i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].first, kTree[i].path);
    EXPECT_EQ(items[i].second->text(0), kTree[i].shown) << kTree[i].path;
    EXPECT_EQ(items[i].second->text(1), kTree[i].page) << kTree[i].path;
    EXPECT_FALSE(items[i].second->isHidden());
  }
  EXPECT_EQ(tree->currentItem(), nullptr);
}

const char* const kStack[] = {
    "page",                 "page_PRVLCOLD",           "page_PRVLWARM",         "page_PRVLHOT",
    "page_PRVLSRR",         "page_PRVLVERNO",          "page_PRVLCFGCNST",      "page_PRVLCFGFIXRATE",
    "page_PRVLCFGNMEADP",   "page_PRVLCFGMSGRATE",     "page_PRVLCFGUART",      "page_PRVLCFGPROT",
    "page_PRVLSAVEPAR",     "page_PRVLRESTOREPAR",     "page_PRVLGNSSSTART",    "page_PRVLGNSSSTOP",
    "page_PRVXCFGFIXRATE",  "page_PRVLCFGSBAS",        "page_PRVLUNIQID",       "page_PRVLCFGRTCM",
    "page_PRVLCFGNMEATID",  "page_PRVLSVINSTATUS",     "page_5",                "page_11",
    "page_12",              "page_13",                 "page_14",               "page_7",
    "page_8",               "page_9",                  "page_PRVLDEBUGON",      "page_PRVLDEBUGOFF",
    "page_PRVLCFGPPS",      "page_PRVLCFGODO",         "page_PRVLRESETODO",     "page_PRVLCFGGEOFENCE",
    "page_PRVLCFGANTENNA",  "page_ResetRequest",       "page_ShutdownRequest",  "page_SetGetConfiguration",
    "page_SaveConfiguration", "page_SetGetMessageRate", "page_RCC",             "page_10",
    "page_RBXCFG_UART",     "page_RBXCFG_MSG",         "page_RBXCTL_RST",       "page_RBXCTL_PAR",
    "page_RBXINF_VER",      "page_RBXINF_SN",          "page_RBXINF_INTVER",    "page_RBXSEN_IMUCALSTATUS",
    "page_4",
};

TEST(ConfigurationForm, StackHoldsThePagesInOrderEachNamedOnce) {
  BareForm bare;
  QStackedWidget* stack = bare.form.stackedWidget;
  ASSERT_EQ(stack->count(), int(std::size(kStack)));
  EXPECT_EQ(stack->currentIndex(), 0);
  for (int i = 0; i < stack->count(); ++i) {
    const QString name = QString::fromLatin1(kStack[i]);
    EXPECT_EQ(stack->widget(i)->objectName(), name);
    // No other object below the stack bears a page's name, so the tree's column 1 finds exactly its page.
    const QList<QWidget*> named = stack->findChildren<QWidget*>(name);
    ASSERT_EQ(named.size(), 1) << kStack[i];
    EXPECT_EQ(stack->indexOf(named.first()), i);
  }
  for (const auto& item : kTree) EXPECT_GE(stack->indexOf(stack->findChild<QWidget*>(item.page)), 0) << item.page;
}

// The lists that two pages share, equal item for item.
const QStringList kBaudRateValues{"None   = 0x00 0x00 0x00 0x00", "115200 = 0x00 0xC2 0x01 0x00",
                                  "230400 = 0x00 0x84 0x03 0x00", "460800 = 0x00 0x08 0x07 0x00",
                                  "921600 = 0x00 0x10 0x0E 0x00"};
const QStringList kConfigurationActions{"0x00 = Save all active parameters to persistent storage",
                                        "0x01 = Revert active configuration to previously saved values",
                                        "0x02 = Reset active and saved configuration to default values"};

// Every text the form shows, by object: captions, titles, placeholders, the suffix, initial texts, tab texts
// and list entries. The first-row position labels say "Latitude" and the second-row ones "Longitude", as the
// values behind them are.
const struct {
  const char* object;
  QStringList texts;
} kTexts[] = {
    {"label_473", {"PRVLCOLD"}},
    {"label_474", {"Performs a cold start."}},
    {"GC_PRVLCOLD", {"Setting"}},
    {"label_483", {"PRVLWARM"}},
    {"label_475", {"Performs a warm start."}},
    {"GC_PRVLWARM", {"Setting"}},
    {"label_490", {"PRVLHOT"}},
    {"label_476", {"Performs a hot start."}},
    {"GC_PRVLHOT", {"Setting"}},
    {"label_492", {"PRVLSRR"}},
    {"label_493", {"Performs a system reset. The receiver will be rebooted."}},
    {"GC_PRVLSRR", {"Setting"}},
    {"label_512", {"PRVLVERNO"}},
    {"label_513", {"Queries the firmware version information."}},
    {"label_27", {"VerType"}},
    {"poll_PRVLVERNO", {"Query"}},
    {"comboBox_PRVLVERNOVerType", {"MainVer", "SubVer"}},
    {"label_494", {"PRVLCFGCNST"}},
    {"label_495", {"Sets/gets the GNSS constellation configuration."}},
    {"Query_PRVLCFGCNST", {"Query"}},
    {"Set_PRVLCFGCNST", {"Setting"}},
    {"checkBox_PRVLCFGCNSTQZSS", {"QZSS"}},
    {"checkBox_PRVLCFGCNSTGalileo", {"Galileo"}},
    {"checkBox_PRVLCFGCNSTGLONASS", {"GLONASS"}},
    {"checkBox_PRVLCFGCNSTBDS", {"BDS"}},
    {"checkBox_PRVLCFGCNSTGPS", {"GPS"}},
    {"checkBox_PRVLCFGCNSTNavIC", {"NavIC"}},
    {"label_498", {"PRVLCFGFIXRATE"}},
    {"label_499", {"Sets/gets the position fix interval."}},
    {"Query_PRVLCFGFIXRATE", {"Query"}},
    {"Set_PRVLCFGFIXRATE", {"Setting"}},
    {"label_10", {"Interval"}},
    {"comboBoxPRVLCFGFIXRATEInterval", {"100 ms", "200 ms", "500 ms", "1000 ms"}},
    {"label_514", {"PRVLCFGNMEADP"}},
    {"label_23", {"UTC_DP"}},
    {"label_24", {"POS_DP"}},
    {"label_25", {"ALT_DP"}},
    {"label_26", {"DOP_DP"}},
    {"label_29", {"SPD_DP"}},
    {"label_30", {"COG_DP"}},
    {"Query_PRVLCFGNMEADP", {"Query"}},
    {"Set_PRVLCFGNMEADP", {"Setting"}},
    {"label_515", {"Configures the decimal places of NMEA messages."}},
    {"label_518", {"PRVLCFGMSGRATE"}},
    {"label_519", {"Configures the message output rate on the current port."}},
    {"labelPRVLCFGMSGRATEMsgVer", {"MsgVer"}},
    {"label_31", {"MsgName"}},
    {"lineEditPRVLCFGMSGRATEMsgVer", {"Message version. Optional."}},
    {"label_32", {"Rate"}},
    {"label_52", {"PortID"}},
    {"label_80", {"PortType"}},
    {"Query_PRVLCFGMSGRATE", {"Query"}},
    {"Set_PRVLCFGMSGRATE", {"Setting"}},
    {"comboBoxPRVLCFGMSGRATEMsgName",
     {"RMC", "GGA", "GSV", "GSA", "VTG", "GLL", "GST", "PRVLODO", "PRVLGEOFENCESTATUS", "PRVLANTENNASTATUS",
      "PRVLGNSSTEMP", "PRVLVEHMSG", "PRVLSENMSG", "PRVLTAR", "RTCM3-1006", "RTCM3-1077", "RTCM3-1097", "RTCM3-1117",
      "RTCM3-1127"}},
    {"comboBoxPRVLCFGMSGRATEPortType", {"1 = UART"}},
    {"comboBoxPRVLCFGMSGRATEPortID", {"1 = Port 1", "2 = Port 2"}},
    {"label_521", {"PRVLCFGUART"}},
    {"label_520", {"Sets/gets the baud rate and related configuration of the UART interface."}},
    {"label_36", {"StopBit"}},
    {"label_34", {"Index"}},
    {"label_35", {"Parity"}},
    {"label_33", {"BaudRate"}},
    {"label_37", {"FlowCtrl"}},
    {"label_38", {"DataBit"}},
    {"Query_PRVLCFGUART", {"Query"}},
    {"Set_PRVLCFGUART", {"Setting"}},
    {"comboBoxPRVLCFGUARTBaudRate", {"115200", "230400", "460800", "921600"}},
    {"comboBoxPRVLCFGUARTIndex", {"None", "1 = UART 1", "2 = UART 2"}},
    {"comboBoxPRVLCFGUARTParity", {"0 = No parity", "1 = Odd parity", "2 = Even parity"}},
    {"comboBoxPRVLCFGUARTFlowCtrl", {"0 = None", "1 = HW_RTS", "2 = HW_CTS", "3 = HW_RTS_CTS"}},
    {"comboBoxPRVLCFGUARTStopBit", {"0.5 = 0.5 stop bit", "1 = 1 stop bit", "2 = 2 stop bits"}},
    {"comboBoxPRVLCFGUARTDataBit", {"7 = 7 bits", "8 = 8 bits"}},
    {"label_545", {"PRVLCFGPROT"}},
    {"label_546", {"Configures the protocol for the input and output of the port."}},
    {"label_78", {"OutputProt"}},
    {"label_70", {"PortType"}},
    {"label_81", {"InputProt"}},
    {"label_79", {"PortID"}},
    {"Query_PRVLCFGPROT", {"Query"}},
    {"Set_PRVLCFGPROT", {"Setting"}},
    {"comboBoxPRVLCFGPROTInputProt", {"NMEA"}},
    {"comboBoxPRVLCFGPROTPortType", {"1 = UART"}},
    {"comboBoxPRVLCFGPROTPortID", {"1 = Port 1", "2 = Port 2"}},
    {"comboBoxPRVLCFGPROTOutputProt", {"NMEA", "RTCM3", "NMEA + RTCM3"}},
    {"label_596", {"PRVLSAVEPAR"}},
    {"label_593", {"Saves the configurations set via PRVL commands into NVM."}},
    {"GC_PRVLSAVEPAR", {"Setting"}},
    {"label_594", {"PRVLRESTOREPAR"}},
    {"label_595", {"Restores all configurations to default values."}},
    {"GC_PRVLRESTOREPAR", {"Setting"}},
    {"label_605", {"PRVLGNSSSTART"}},
    {"label_606", {"Starts GNSS engine."}},
    {"Setting_PRVLGNSSSTART", {"Setting"}},
    {"label_607", {"PRVLGNSSSTOP"}},
    {"label_608", {"Stops GNSS engine."}},
    {"Setting_PRVLGNSSSTOP", {"Setting"}},
    {"label_547", {"PRVLCFGFIXRATE"}},
    {"label_548", {"Configures the position fix rate."}},
    {"label_82", {"Interval"}},
    {"Query_PRVXCFGFIXRATE", {"Query"}},
    {"Set_PRVXCFGFIXRATE", {"Setting"}},
    {"comboBoxPRVXCFGFIXRATEInterval", {"100", "200", "500", "1000"}},
    {"label_549", {"PRVLCFGSBAS"}},
    {"label_550", {"Configures the SBAS configuration."}},
    {"groupBox_25", {"Value of SBAS configuration:"}},
    {"checkBox_PRVLCFGSBASMSAS", {"MSAS"}},
    {"checkBox_PRVLCFGSBASEGNOS", {"EGNOS"}},
    {"checkBox_PRVLCFGSBASSDCM", {"SDCM"}},
    {"checkBox_PRVLCFGSBASBDSBAS", {"BDSBAS"}},
    {"checkBox_PRVLCFGSBASWAAS", {"WAAS"}},
    {"checkBox_PRVLCFGSBASGAGAN", {"GAGAN"}},
    {"Query_PRVLCFGSBAS", {"Query"}},
    {"Set_PRVLCFGSBAS", {"Setting"}},
    {"Query_PRVLUNIQID", {"Query"}},
    {"label_551", {"PRVLUNIQID"}},
    {"label_552", {"Queries the unique ID of the module."}},
    {"label", {"Lenth"}},
    {"label_3", {"ID"}},
    {"label_553", {"PRVLCFGRTCM"}},
    {"label_554", {"This command is used to configure RTCM."}},
    {"label_83", {"MEAS_Config"}},
    {"label_85", {"MEAS_Flag"}},
    {"label_7", {"MSM_Type"}},
    {"label_86", {"MSM_ElevThd"}},
    {"label_84", {"MSM_Mode"}},
    {"label_8", {"EPH_Mode"}},
    {"label_9", {"EPH_Interval"}},
    {"checkBoxPRVLCFGRTCMMEAS_FlagPR", {"PR (Pseudorange) valid flag"}},
    {"checkBoxPRVLCFGRTCMMEAS_FlagDoppler", {"Doppler valid flag"}},
    {"checkBoxPRVLCFGRTCMMEAS_FlagCP", {"CP (Carrier Phase) valid flag"}},
    {"checkBoxPRVLCFGRTCMMEAS_ConfigTSD", {"The sign of doppler"}},
    {"checkBoxPRVLCFGRTCMMEAS_ConfigSmoothPR", {"Smooth PR"}},
    {"checkBoxPRVLCFGRTCMMEAS_ConfigClock", {"Clock compensation"}},
    {"Query_PRVLCFGRTCM", {"Query"}},
    {"Set_PRVLCFGRTCM", {"Setting"}},
    {"comboBoxPRVLCFGRTCMEPH_Mode",
     {"0 = Disable", "1 = Output when updating", "2 = Output when updating and output at certain intervals",
      "3 = Output on each epoch"}},
    {"comboBoxPRVLCFGRTCMMSM_Mode",
     {"0 = Not output MSM when no satellite searched.", "1 = Output MSM header when no satellite searched."}},
    {"label_556", {"PRVLCFGNMEATID"}},
    {"label_555", {"Configures the NMEA Talker ID."}},
    {"label_43", {"GSV_TalkerID"}},
    {"label_87", {"Main_TalkerID"}},
    {"Query_PRVLCFGNMEATID", {"Query"}},
    {"Set_PRVLCFGNMEATID", {"Setting"}},
    {"comboBoxPRVLCFGNMEATIDGSV_TalkerID", {"0", "1"}},
    {"label_94", {"Y"}},
    {"label_93", {"Altitude"}},
    {"label_91", {"Latitude"}},
    {"label_95", {"Z"}},
    {"label_92", {"Longitude"}},
    {"label_96", {"X"}},
    {"pushButton_save", {"Save"}},
    {"lineEdit_miniDuration", {"60000"}},
    {"pushButton_AutoSurvey", {"Start Auto Survey"}},
    {"label_89", {"Survey Result"}},
    {"label_88", {"MIN Duration(1-60000):"}},
    {"tab", {"Auto"}},
    {"pushButton_assign", {"Assign Coordinates"}},
    {"groupBox_2", {"Pos Type"}},
    {"radioButton_lla", {"LLA(Degree)"}},
    {"radioButton_xyz", {"ECEF(m)"}},
    {"label_97", {"Latitude"}},
    {"label_98", {"X"}},
    {"label_99", {"Longitude"}},
    {"label_100", {"Y"}},
    {"label_101", {"Altitude"}},
    {"label_102", {"Z"}},
    {"label_90", {"Double-click the element in the right table to import the saved coordinates."}},
    {"tab_2", {"Manual"}},
    {"label_558", {"PRVLSVINSTATUS"}},
    {"pushButton_clear_Item", {"Remove"}},
    {"label_557", {"Outputs the survey-in feature status."}},
    {"label_597", {"PRVLDEBUGON"}},
    {"label_598", {"Enables debug log output."}},
    {"set_PRVLDEBUGON", {"Setting"}},
    {"label_600", {"PRVLDEBUGOFF"}},
    {"label_599", {"Disables debug log output."}},
    {"set_PRVLDEBUGOFF", {"Setting"}},
    {"label_522", {"PRVLCFGPPS"}},
    {"label_523", {"Sets/gets the PPS function parameters."}},
    {"label_39", {"Polarity"}},
    {"label_40", {"Index"}},
    {"label_41", {"Mode"}},
    {"label_42", {"Enable"}},
    {"label_PRVLCFGPPSInterval", {"Interval"}},
    {"label_47", {"Duration"}},
    {"spinBoxPRVLCFGPPSDuration", {"ms"}},
    {"Query_PRVLCFGPPS", {"Query"}},
    {"Set_PRVLCFGPPS", {"Setting"}},
    {"comboBoxPRVLCFGPPSEnable", {"0 = Disable", "1 = Enable"}},
    {"comboBoxPRVLCFGPPSIndex", {"1 = PPS1"}},
    {"comboBoxPRVLCFGPPSMode", {"1 = PPS always output", "2 = PPS output in 2D fix", "3 = PPS output in 3D fix"}},
    {"comboBoxPRVLCFGPPSInterval", {"0 = Every second", "1 = Odd seconds", "2 = Even seconds"}},
    {"comboBoxPRVLCFGPPSPolarity", {"0 = Low", "1 = High"}},
    {"label_525", {"PRVLCFGODO"}},
    {"label_524", {"Sets/gets odometer feature."}},
    {"label_49", {"InitDist"}},
    {"lineEditPRVLCFGODOInitDist", {"0"}},
    {"label_54", {"State"}},
    {"Query_PRVLCFGODO", {"Query"}},
    {"Set_PRVLCFGODO", {"Setting"}},
    {"comboBoxPRVLCFGODOState", {"0 = Disabled", "1 = Enabled"}},
    {"label_602", {"PRVLRESETODO"}},
    {"label_601", {"Resets the accumulated distance of the odometer."}},
    {"set_PRVLRESETODO", {"Setting"}},
    {"set_PRVLCFGGEOFENCE", {"Setting"}},
    {"label_526", {"PRVLCFGGEOFENCE"}},
    {"label_57", {"Sets/gets the geofence feature."}},
    {"Query_PRVLCFGGEOFENCE", {"Query"}},
    {"label_718", {"Shape"}},
    {"label_PRVLCFGGEOFENCELon2", {"Lon2"}},
    {"label_PRVLCFGGEOFENCELat1R", {"Lat1/Radius"}},
    {"lineEditPRVLCFGGEOFENCELon3", {"Longitude of fourth point.(Degree)"}},
    {"label_58", {"Index"}},
    {"lineEditPRVLCFGGEOFENCELat1", {"Circle radius of  Or  the latitude of the second  point.(Meter / Degree)"}},
    {"label_PRVLCFGGEOFENCELon3", {"Lon3"}},
    {"label_PRVLCFGGEOFENCELon0", {"Lon0"}},
    {"lineEditPRVLCFGGEOFENCELon2", {"Longitude of third point.(Degree)"}},
    {"lineEditPRVLCFGGEOFENCELat0", {"Latitude of first point.(Degree)"}},
    {"lineEditPRVLCFGGEOFENCELon0", {"Longitude of first point.(Degree)"}},
    {"lineEditPRVLCFGGEOFENCELat3", {"Latitude of fourth point.(Degree)"}},
    {"label_PRVLCFGGEOFENCELat2", {"Lat2"}},
    {"lineEditPRVLCFGGEOFENCELat2", {"Latitude of third point.(Degree)"}},
    {"label_PRVLCFGGEOFENCELat0", {"Lat0"}},
    {"label_717", {"Status"}},
    {"label_PRVLCFGGEOFENCELat3", {"Lat3"}},
    {"lineEditPRVLCFGGEOFENCELon1", {"Longitude of second point.(Degree)"}},
    {"label_PRVLCFGGEOFENCELon1", {"Lon1"}},
    {"comboBox_PRVLCFGGEOFENCEShape",
     {"0 = A circle defined by its center and radius", "1 = A circle defined by a center and a point on the circle",
      "2 = Triangle", "3 = Quadrangle (such as square, rectangle, trapezium, etc.)"}},
    {"comboBox_PRVLCFGGEOFENCEStatus", {"0 = Disable", "1 = Enable"}},
    {"label_527", {"PRVLCFGANTENNA"}},
    {"label_528", {"Sets/gets the antenna working mode."}},
    {"Query_PRVLCFGANTENNA", {"Query"}},
    {"Set_PRVLCFGANTENNA", {"Setting"}},
    {"label_62", {"Mode"}},
    {"label_61", {"Power"}},
    {"comboBoxPRVLCFGANTENNAPower", {"0 = Power off", "1 = Power on"}},
    {"comboBoxPRVLCFGANTENNAMode",
     {"0 = Automatic mode", "1 = Manual mode, using internal antenna", "2 = Manual mode, using external antenna"}},
    {"label_63", {"TypesOfRestarts"}},
    {"label_530",
     {"Restarts the system and deletes positioning related information. Performs a specified group of reset "
      "\noperations."}},
    {"label_529", {"Reset Request (13002)"}},
    {"Setting_ResetRequest", {"Setting"}},
    {"comboBoxTypesOfRestarts", {"HOT_START", "WARM_START", "COLD_START", "FACTORY_RESET"}},
    {"label_531", {"Shutdown Request (13005)"}},
    {"label_532", {"Powers off the module and sets whether to save the active configuration."}},
    {"label_64", {"ShutdownFlag"}},
    {"Setting_ShutdownFlag", {"Setting"}},
    {"comboBoxShutdownFlag", kConfigurationActions},
    {"label_533", {"Set Configuration (13100) & Get Configuration (13101)"}},
    {"label_534", {"Sets/Gets the parameters of a user configuration."}},
    {"label_2", {"Flags"}},
    {"label_65", {"ParameterType"}},
    {"label_4", {"ParameterValue"}},
    {"Query_SetGetConfiguration", {"Query"}},
    {"Setting_SetGetConfiguration", {"Setting"}},
    {"comboBoxConfigurationFlags",
     {"0x00 = The current value is set to a temporary run value",
      "0x01 = The current value is set to the stored value"}},
    {"comboBoxParameterType", {"0x00 0x00 = Invalid", "0x00 0x01 = UART 1 Baud Rate", "0x01 0x01 = UART 2 Baud Rate"}},
    {"comboBoxParameterValue", kBaudRateValues},
    {"label_535", {"Save Configuration (13102)"}},
    {"label_536", {"Saves, reverts or resets the configuration."}},
    {"label_66", {"SaveAction"}},
    {"Setting_SaveConfiguration", {"Setting"}},
    {"comboBoxSaveAction", kConfigurationActions},
    {"label_538", {"Set Message Rate (13220) & Get Message Rate (13221)"}},
    {"label_537",
     {"Enables/disables an individual message on a specified output interface, or configures its output rate.\n"
      "&Queries the current output interval for the specified requested message type."}},
    {"label_67", {"TransportType"}},
    {"label_MessageID1", {"MessageID"}},
    {"label_5", {"Index"}},
    {"label_6", {"ParameterValue"}},
    {"label_12", {"Flags"}},
    {"label_MessageID2", {"MessageID"}},
    {"label_MessageRate00", {"MessageRate"}},
    {"label_11", {"ProtocolType"}},
    {"label_MessageRate01", {"MessageRate"}},
    {"Query_SetGetMessageRate", {"Query"}},
    {"Setting_SetGetMessageRate", {"Setting"}},
    {"comboBoxProtocolTypeMSG", {"0x01 = Debug", "0x02 = NMEA"}},
    {"comboBoxFlagsMSG",
     {"0x00 = Current value is set to a temporary run value", "0x01 = Current value is set to the stored value",
      "0x11 = Current value as well as the previously unsaved temporary \nrun value are set to the stored value."}},
    {"comboBoxMessageID02",
     {"0x00 0x00 = Invalid", "0x01 0x00 = GGA", "0x02 0x00 = GLL", "0x03 0x00 = GSA", "0x04 0x00 = GSV",
      "0x05 0x00 = RMC", "0x06 0x00 = VTG", "0xB0 0x04 = PRVLVERNO", "0xE8 0x03 = P1CALSTATUS"}},
    {"comboBoxIndex", {"0x00 = Invalid", "0x01 = UART 1", "0x02 = UART 2"}},
    {"comboBoxTransportType", {"0x01 = Serial Port"}},
    {"comboBoxMessageRate",
     {"0x00 = Disable", "0x01 = Output message at default rate", "0x02 = 10 ms", "0x03 = 20 ms", "0x04 = 40 ms",
      "0x05 = 50 ms", "0x06 = 100 ms", "0x07 = 200 ms", "0x08 = 500 ms", "0x09 = 1 s", "0x0A = 2 s", "0x0B = 5 s",
      "0x0C = 10 s"}},
    {"comboBoxParameterValueMSG", kBaudRateValues},
    // The numbers are the list's own; the bytes sent are those of the types 11000 to 11004.
    {"comboBoxMessageID01",
     {"0xF8 0x2A = 11000", "0xF9 0x2A = 11101", "0xFA 0x2A = 11102", "0xFB 0x2A = 11103", "0xFC 0x2A = 11104"}},
    {"comboBoxMessageRate01", {"0x00 = Disable", "0x01 = Output message at default rate"}},
    {"label_55", {"Config. Block"}},
    {"label_13", {"Config. Page Mask"}},
    {"label_14", {"Config. Word"}},
    {"label_59", {"CDB Write Flag"}},
    {"lineEditConfigWord", {"0x00000000"}},
    {"label_56", {"Continue on Next Message"}},
    {"label_68", {"Config. Page Number"}},
    {"label_60", {"Response ID"}},
    {"lineEditResponseID", {"1"}},
    {"label_540", {"RCC (Subtype ID = 2)"}},
    {"label_539", {"Receiver Configuration and Control"}},
    {"Setting_RCC", {"Setting"}},
    {"Query_RCC", {"Query"}},
    {"comboBoxContinueonNextMessage", {"0 = End", "1 = Continue on next message (for output only)"}},
    {"comboBoxConfigBlock",
     {"0 = Not used  in input message", "1 = Current configuration (RAM)", "2 = Default configuration",
      "3 = NVM stored configuration"}},
    {"comboBoxCDBWriteFlag", {"0 = No", "1 = CDB Write (for input only)"}},
    // page_10
    {"Setting_PVT", {"Setting"}},
    {"label_541", {"Receiver Position, Velocity and Time (PVT)."}},
    {"label_18", {"TextLabel"}},
    {"label_20", {"TextLabel"}},
    {"label_17", {"TextLabel"}},
    {"label_19", {"TextLabel"}},
    {"label_16", {"Config. Page Mask"}},
    {"label_15", {"Config. Word"}},
    {"label_69", {"Config. Page Number"}},
    {"label_21", {"TextLabel"}},
    {"label_22", {"TextLabel"}},
    {"label_542", {"PVT (Subtype ID = 4)"}},
    // page_RBXCFG_UART
    {"label_543", {"RBX-CFG-UART (0x02 0x01)"}},
    {"label_544", {"Sets/gets the UART interface configuration."}},
    {"label_44", {"StopBit"}},
    {"label_50", {"IntfID"}},
    {"label_48", {"BaudRate"}},
    {"label_45", {"Status"}},
    {"label_46", {"Parity"}},
    {"label_51", {"DataBit"}},
    {"Query_RBXCFG_UART", {"Query"}},
    {"Set_RBXCFG_UART", {"Setting"}},
    {"comboBoxRBXCFG_UARTStopBit", {"1 = 1 stop bit"}},
    {"comboBoxRBXCFG_UARTParity", {"0 = No parity"}},
    {"comboBoxRBXCFG_UARTBaudRate", {"115200", "230400", "460800", "921600"}},
    {"comboBoxRBXCFG_UARTDataBit", {"8 = 8 bits"}},
    {"comboBoxRBXCFG_UARTStatus", {"0x01 = Enabled"}},
    {"comboBoxRBXCFG_UARTIntfID", {"0x01"}},
    // page_RBXCFG_MSG
    {"label_71", {"Sets/Gets message output rate on the current interface (UART)."}},
    {"label_491", {"RBX-CFG-MSG (0x02 0x10)"}},
    {"Query_RBXCFG_MSG", {"Query"}},
    {"Set_RBXCFG_MSG", {"Setting"}},
    {"label_IMUIndex", {"IMUIndex"}},
    {"label_MsgVer", {"MsgVer"}},
    {"label_53", {"MsgSupported"}},
    {"label_28", {"Rate"}},
    {"comboBoxRBXCFG_MSGMsgVer", {"0x02", "0x03"}},
    {"comboBoxRBXCFG_MSGIMUIndex", {"0x01 = IMU1", "0x02 = IMU2"}},
    {"comboBoxRBXCFG_MSGRate", {"0 Hz", "10 Hz", "50 Hz", "100 Hz", "200 Hz", "400 Hz"}},
    {"comboBoxRBXCFG_MSGMsgSupported", {"RBX-SEN-IMU (0x10 0x01)"}},
    // page_RBXCTL_RST, page_RBXCTL_PAR
    {"label_496", {"RBX-CTL-RST (0x03 0x01)"}},
    {"label_72", {"Restarts the IMU system."}},
    {"Set_RBXCTL_RTS", {"Setting"}},
    {"label_579", {"RBX-CTL-PAR (0x03 0x02)"}},
    {"label_73", {"Mode"}},
    {"Set_RBXCTL_PAR", {"Setting"}},
    {"comboBoxRBXCTL_PARMode", {"0x01 = Save", "0x02 = Restore"}},
    // page_RBXINF_VER, page_RBXINF_SN, page_RBXINF_INTVER, page_RBXSEN_IMUCALSTATUS
    {"label_603", {"RBX-INF-VER (0x06 0x01)"}},
    {"Query_RBXINF_VER", {"Query"}},
    {"label_74", {"Firmware Version:"}},
    {"label_580", {"RBX-INF-SN (0x06 0x02)"}},
    {"label_75", {"SNID"}},
    {"Query_RBXINF_SN", {"Query"}},
    {"comboBoxRBXINF_SNSNID", {"0x01 = Module serial number"}},
    {"label_581", {"RBX-INF-INTVER (0x06 0x10)"}},
    {"label_76", {"VerID"}},
    {"Query_RBXINF_INTVER", {"Query"}},
    {"comboBoxRBXINF_INTVERID", {"0x01 = MainVer", "0x02 = SubVer", "0x0C = IMU Algo"}},
    {"label_604", {"RBX-SEN-IMUCALSTATUS (0x10 0x02)"}},
    {"label_77", {"Queries the IMU status information."}},
    {"Query_RBXSEN_IMUCALSTATUS", {"Query"}},
};

// What an object shows: a list's entries, or its one text of whatever kind.
QStringList shownTexts(QObject* object) {
  QStringList texts;
  if (auto* combo = qobject_cast<QComboBox*>(object)) {
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    texts << button->text();
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    texts << label->text();
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    texts << group->title();
  } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    texts << edit->text() << edit->placeholderText();
  } else if (auto* spin = qobject_cast<QSpinBox*>(object)) {
    texts << spin->suffix();
  } else if (auto* tabs = qobject_cast<QTabWidget*>(object->parent() ? object->parent()->parent() : nullptr)) {
    const int index = tabs->indexOf(qobject_cast<QWidget*>(object));
    if (index >= 0) texts << tabs->tabText(index);
  }
  texts.removeAll(QString());
  return texts;
}

TEST(ConfigurationForm, ShowsExactlyTheWindowsTexts) {
  BareForm bare;
  EXPECT_EQ(bare.dialog.windowTitle(), "Dialog");
  QSet<QString> listed;
  for (const auto& entry : kTexts) {
    QObject* object = bare.dialog.findChild<QObject*>(entry.object);
    ASSERT_NE(object, nullptr) << entry.object;
    EXPECT_EQ(shownTexts(object), entry.texts) << entry.object;
    listed.insert(entry.object);
  }
  // No object shows a text beyond the list.
  for (QObject* object : bare.dialog.findChildren<QObject*>()) {
    if (object->objectName().startsWith(QLatin1String("qt_")) || listed.contains(object->objectName())) continue;
    EXPECT_EQ(shownTexts(object), QStringList()) << object->objectName().toStdString();
  }
}

// An owner with a few slots named after the form's objects, counting their calls.
class CountingOwner : public QDialog {
  Q_OBJECT

 public:
  QMap<QString, int> calls;

 private slots:
  void on_GC_PRVLCOLD_clicked() { ++calls["GC_PRVLCOLD"]; }
  void on_set_PRVLCFGGEOFENCE_clicked() { ++calls["set_PRVLCFGGEOFENCE"]; }
  void on_poll_PRVLVERNO_clicked() { ++calls["poll_PRVLVERNO"]; }
  // The button is named with a lower-case "set_": this slot finds no object.
  void on_Set_PRVLDEBUGON_clicked() { ++calls["Set_PRVLDEBUGON"]; }
  // The form sets this list's entry before it binds the slots.
  void on_comboBoxPRVLCFGUARTBaudRate_currentIndexChanged(int) { ++calls["comboBoxPRVLCFGUARTBaudRate"]; }
  void on_tabWidget_currentChanged(int) { ++calls["tabWidget"]; }
  // The IMU restart's button carries "RTS" in its name.
  void on_Set_RBXCTL_RTS_clicked() { ++calls["Set_RBXCTL_RTS"]; }
};

TEST(ConfigurationForm, BindsTheOwnersSlotsByNameAndRunsNoneWhileSettingUp) {
  CountingOwner owner;
  Ui::configurationAll form;
  form.setupUi(&owner);
  EXPECT_TRUE(owner.calls.isEmpty());

  for (QPushButton* button : {form.GC_PRVLCOLD, form.set_PRVLCFGGEOFENCE, form.poll_PRVLVERNO, form.set_PRVLDEBUGON,
                              form.Set_RBXCTL_RTS}) {
    button->click();
  }
  form.comboBoxPRVLCFGUARTBaudRate->setCurrentIndex(0);
  form.tabWidget->setCurrentIndex(1);
  const QMap<QString, int> once{{"GC_PRVLCOLD", 1},
                                {"set_PRVLCFGGEOFENCE", 1},
                                {"poll_PRVLVERNO", 1},
                                {"comboBoxPRVLCFGUARTBaudRate", 1},
                                {"Set_RBXCTL_RTS", 1},
                                {"tabWidget", 1}};
  EXPECT_EQ(owner.calls, once);
}

}  // namespace

#include "configuration_form_test.moc"
