// The configuration window itself: its start, the log line and bytes of a click, typed text that cannot add
// fields, the module's replies written into the pages, and the command tree each model gets.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <functional>

#include "configuration_window.h"
#include "screens.h"

namespace {

using namespace dv::test;

TEST(ConfigurationWindow, StartsWithNoCommandsShownAndAnEmptyProgress) {
  Window w;
  EXPECT_EQ(w.window.windowTitle(), "Configuration");
  EXPECT_TRUE(w.visibleItems().isEmpty());
  EXPECT_TRUE(w.find<QTreeWidget>("treeWidget")->isColumnHidden(1));
  EXPECT_EQ(w.find<QTreeWidget>("treeWidget")->columnWidth(0), 400);
  EXPECT_EQ(w.find<QProgressBar>("progressBar")->text(), "0.00%");
  EXPECT_FALSE(w.window.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_FALSE(w.window.testAttribute(Qt::WA_QuitOnClose));
  // The manual position takes ECEF values until LLA is chosen.
  EXPECT_FALSE(w.find("lineEdit_ManualLat")->isEnabled());
  EXPECT_TRUE(w.find("lineEdit_ManualX")->isEnabled());
  const QMap<int, int>& masks = w.window.bitMaskTable;
  EXPECT_EQ(masks.size(), 16);
  EXPECT_EQ(masks.value(0), 1);
  EXPECT_EQ(masks.value(15), 32768);
  EXPECT_EQ(masks.value(16), 0);
  EXPECT_EQ(masks.value(-1), 0);
}

TEST(ConfigurationWindow, AClickLogsTheSentenceAndEmitsItsBytesOnce) {
  Window w;
  w.click("GC_PRVLCOLD");
  ASSERT_EQ(w.sent, QList<QByteArray>{"$PRVLCOLD*1C\r\n"});
  QTextEdit* log = w.find<QTextEdit>("textEdit");
  EXPECT_TRUE(QRegularExpression(R"(^\[\d\d/\d\d-\d\d:\d\d:\d\d:\d{3}\] Cold Start:\$PRVLCOLD\*1C$)")
                  .match(log->toPlainText())
                  .hasMatch())
      << log->toPlainText().toStdString();
  EXPECT_EQ(log->textColor(), QColor("#6699FF"));

  // Each command a line of its own; a typed text with markup stays text.
  w.find<QComboBox>("comboBox_PRVLVERNOVerType")->setCurrentIndex(1);
  w.click("poll_PRVLVERNO");
  w.find<QLineEdit>("lineEditPRVLCFGODOInitDist")->setText("1");
  w.click("Set_PRVLCFGODO");
  EXPECT_EQ(w.sent.mid(1), (QList<QByteArray>{"$PRVLVERNO,SUB*30\r\n", "$PRVLCFGODO,W,0,1*64\r\n"}));
  const QStringList lines = log->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].endsWith("] Firmware SUB Version:$PRVLVERNO,SUB*30"));
  EXPECT_TRUE(lines[2].endsWith("] Set configures the odometer feature: $PRVLCFGODO,W,0,1*64"));
  saveScreen(&w.window, QStringLiteral("configuration_window"));
}

TEST(ConfigurationWindow, TypedTextNeverAddsAFieldOrASentence) {
  Window w;
  const struct {
    const char* edit;
    const char* typed;
    const char* kept;
  } kTyped[] = {
      {"lineEditPRVLCFGGEOFENCELat0", "1,2", "12"},
      {"lineEditPRVLCFGGEOFENCELon3", "-12*3.5$", "-123.5"},
      {"lineEditPRVLCFGNMEATIDMain_TalkerID", "G,$*NX", "GN"},  // two characters at most
      {"lineEdit_ManualX", "-1,2*", "-12"},
      {"lineEditPRVLCFGMSGRATEMsgVer", "1,2", "12"},
      {"lineEditPRVLCFGODOInitDist", "1,5.2*", "15.2"},
  };
  for (const auto& row : kTyped) {
    auto* edit = w.find<QLineEdit>(row.edit);
    edit->setEnabled(true);
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(row.typed));
    EXPECT_EQ(edit->text(), row.kept) << row.edit;
    // Line ends, which keys cannot type, come only by pasting: refused as well.
    for (QString pasted : {QStringLiteral("1\r"), QStringLiteral("1\n")}) {
      int position = 1;
      EXPECT_EQ(edit->validator()->validate(pasted, position), QValidator::Invalid) << row.edit;
    }
  }
}

// A reply written into its page; what the page shows after it.
using Apply = std::function<void(configurationAll&)>;
using Check = std::function<void(const Window&)>;

const struct {
  const char* name;
  Apply reply;
  Check shown;
} kReplies[] = {
    {"constellations",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGCNST_SG_T>();
       reply->gps.value = reply->glonass.value = reply->bds.value = 1;
       window.updatePRVLCFGCNST(reply.get());
     },
     [](const Window& w) {
       EXPECT_TRUE(w.checked("checkBox_PRVLCFGCNSTGPS") && w.checked("checkBox_PRVLCFGCNSTGLONASS") &&
                   w.checked("checkBox_PRVLCFGCNSTBDS"));
       EXPECT_FALSE(w.checked("checkBox_PRVLCFGCNSTGalileo") || w.checked("checkBox_PRVLCFGCNSTQZSS") ||
                    w.checked("checkBox_PRVLCFGCNSTNavIC"));
     }},
    {"constellations acknowledged without fields clear every box",
     [](configurationAll& window) { window.updatePRVLCFGCNST(record<LUMO_PRVLCFGCNST_SG_T>().get()); },
     [](const Window& w) { EXPECT_FALSE(w.checked("checkBox_PRVLCFGCNSTGPS") || w.checked("checkBox_PRVLCFGCNSTBDS")); }},
    {"fix rate",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGFIXRATE_SG_T>();
       reply->interval.value = 500;
       window.updatePRVLCFGFIXRATE(reply.get());
       reply->interval.value = 250;  // no entry: unchanged
       window.updatePRVLCFGFIXRATE(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGFIXRATEInterval"), 2);
       EXPECT_EQ(w.index("comboBoxPRVXCFGFIXRATEInterval"), 0);
     }},
    {"UART",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGUART_SG_T>();
       reply->index.value = 2;
       reply->baud_rate.value = 921600;
       reply->data_bit.value = 8;
       reply->parity.value = 2;
       reply->stop_bit.value = 0.5;
       reply->flow_ctrl.value = 3;
       window.updatePRVLCFGUART(reply.get());
       // Values outside the lists leave them.
       reply->baud_rate.value = 57600;
       reply->data_bit.value = 9;
       reply->stop_bit.value = 3;
       window.updatePRVLCFGUART(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGUARTIndex"), 2);
       EXPECT_EQ(w.index("comboBoxPRVLCFGUARTBaudRate"), 3);
       EXPECT_EQ(w.index("comboBoxPRVLCFGUARTDataBit"), 1);
       EXPECT_EQ(w.index("comboBoxPRVLCFGUARTParity"), 2);
       EXPECT_EQ(w.index("comboBoxPRVLCFGUARTStopBit"), 0);
       EXPECT_EQ(w.index("comboBoxPRVLCFGUARTFlowCtrl"), 3);
     }},
    {"UART two stop bits",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGUART_SG_T>();
       reply->stop_bit.value = 2;
       window.updatePRVLCFGUART(reply.get());
     },
     [](const Window& w) { EXPECT_EQ(w.index("comboBoxPRVLCFGUARTStopBit"), 2); }},
    {"protocols, port 7 unknown",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGPROT_SG_T>();
       reply->port_id.value = 2;
       reply->output_prot.value = 5;
       window.updatePRVLCFGPROT(reply.get());
       reply->port_id.value = 7;
       reply->output_prot.value = 3;
       window.updatePRVLCFGPROT(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGPROTPortID"), 1);
       EXPECT_EQ(w.index("comboBoxPRVLCFGPROTOutputProt"), 2);
     }},
    {"message rate",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGMSGRATE_SG_T>();
       reply->port_id.value = 2;
       setText(reply->msg_name, "PRVLODO");
       reply->rate.value = 50;
       window.updatePRVLCFGMSGRATE(reply.get());
       setText(reply->msg_name, "GSVX");  // no such entry
       reply->port_id.value = 7;
       window.updatePRVLCFGMSGRATE(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGMSGRATEPortID"), 1);
       EXPECT_EQ(w.index("comboBoxPRVLCFGMSGRATEMsgName"), 7);
       // The name's own adapter ran: a versioned message allows rates up to 100.
       EXPECT_EQ(w.find<QSpinBox>("spinBoxPRVLCFGMSGRATERate")->value(), 50);
       EXPECT_TRUE(w.find("lineEditPRVLCFGMSGRATEMsgVer")->isEnabled());
     }},
    {"decimal places",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGNMEADP_SG_T>();
       reply->utc_dp.value = 3;
       reply->cog_dp.value = 1;
       window.updatePRVLCFGNMEADP(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.find<QSpinBox>("spinBoxUTC_DP")->value(), 3);
       EXPECT_EQ(w.find<QSpinBox>("spinBoxCOG_DP")->value(), 1);
     }},
    {"SBAS mask",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGSBAS_SG_T>();
       reply->mask.value = 0x2D;
       window.updatePRVLCFGSBAS(reply.get());
     },
     [](const Window& w) {
       EXPECT_TRUE(w.checked("checkBox_PRVLCFGSBASWAAS") && w.checked("checkBox_PRVLCFGSBASEGNOS") &&
                   w.checked("checkBox_PRVLCFGSBASBDSBAS") && w.checked("checkBox_PRVLCFGSBASGAGAN"));
       EXPECT_FALSE(w.checked("checkBox_PRVLCFGSBASSDCM") || w.checked("checkBox_PRVLCFGSBASMSAS"));
     }},
    {"PPS",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGPPS_SG_T>();
       reply->index.value = 1;
       reply->enable.value = 1;
       reply->duration.value = 200;
       reply->mode.value = 1;
       reply->interval.value = 2;
       window.updatePRVLCFGPPS(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGPPSIndex"), 0);
       EXPECT_EQ(w.index("comboBoxPRVLCFGPPSMode"), 0);
       EXPECT_EQ(w.index("comboBoxPRVLCFGPPSInterval"), 2);
       EXPECT_EQ(w.find<QSpinBox>("spinBoxPRVLCFGPPSDuration")->value(), 200);
     }},
    {"PPS acknowledged without fields shows no index or mode",
     [](configurationAll& window) { window.updatePRVLCFGPPS(record<LUMO_PRVLCFGPPS_SG_T>().get()); },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGPPSIndex"), -1);
       EXPECT_EQ(w.index("comboBoxPRVLCFGPPSMode"), -1);
     }},
    {"RTCM",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGRTCM_SG_T>();
       reply->msm_type.value = 7;
       reply->msm_elev_thd.value = -5;
       reply->meas_flag.value = 5;
       reply->meas_config.value = 6;
       reply->eph_mode.value = 2;
       reply->eph_interval.value = 30;
       window.updatePRVLCFGRTCM(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.find<QSpinBox>("spinBoxPRVLCFGRTCMMSM_Type")->value(), 7);
       EXPECT_EQ(w.find<QSpinBox>("spinBoxPRVLCFGRTCMMSM_ElevThd")->value(), -5);
       EXPECT_TRUE(w.checked("checkBoxPRVLCFGRTCMMEAS_FlagPR") && w.checked("checkBoxPRVLCFGRTCMMEAS_FlagCP"));
       EXPECT_FALSE(w.checked("checkBoxPRVLCFGRTCMMEAS_FlagDoppler") || w.checked("checkBoxPRVLCFGRTCMMEAS_ConfigTSD"));
       EXPECT_TRUE(w.checked("checkBoxPRVLCFGRTCMMEAS_ConfigSmoothPR") && w.checked("checkBoxPRVLCFGRTCMMEAS_ConfigClock"));
       EXPECT_EQ(w.index("comboBoxPRVLCFGRTCMEPH_Mode"), 2);
       EXPECT_EQ(w.find<QSpinBox>("spinBoxPRVLCFGRTCMEPH_Interval")->value(), 30);
     }},
    {"talker ID filling its array, not filtered",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGNMEATID_SG_T>();
       setText(reply->main_talker_id, "G,$");
       reply->gsv_talker_id.value = 1;
       window.updatePRVLCFGNMEATID(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.text("lineEditPRVLCFGNMEATIDMain_TalkerID"), "G,");
       EXPECT_EQ(w.index("comboBoxPRVLCFGNMEATIDGSV_TalkerID"), 1);
     }},
    {"odometer",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGODO_SG_T>();
       reply->state.value = 1;
       reply->init_dist.value = 12.34;
       window.updatePRVLCFGODO(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBoxPRVLCFGODOState"), 1);
       EXPECT_EQ(w.text("lineEditPRVLCFGODOInitDist"), "12.3");
     }},
    {"geofence quadrangle, then a circle",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLCFGGEOFENCE_SG_T>();
       reply->index.value = 2;
       reply->status.value = 1;
       reply->shape.value = 3;
       reply->lat0.value = 31.1234567;
       reply->lon0.value = 121.2;
       reply->lat1_radius.value = 31.3;
       reply->lon1.value = 121.4;
       reply->lat2.value = 31.5;
       reply->lon2.value = 121.6;
       reply->lat3.value = 31.7;
       reply->lon3.value = 121.8;
       window.updatePRVLCFGGEOFENCE(reply.get());
       EXPECT_FALSE(window.findChild<QWidget*>("lineEditPRVLCFGGEOFENCELon3")->isHidden());
       reply->shape.value = 0;
       reply->lat1_radius.value = 50;
       reply->lon3.value = 0;
       window.updatePRVLCFGGEOFENCE(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.find<QSpinBox>("spinBoxPRVLCFGGEOFENCEIndex")->value(), 2);
       EXPECT_EQ(w.index("comboBox_PRVLCFGGEOFENCEShape"), 0);
       EXPECT_EQ(w.text("lineEditPRVLCFGGEOFENCELat0"), "31.1235");
       EXPECT_EQ(w.text("lineEditPRVLCFGGEOFENCELat1"), "50");
       EXPECT_EQ(w.text("lineEditPRVLCFGGEOFENCELon3"), "121.8");  // hidden, with its old text
       EXPECT_TRUE(w.find("lineEditPRVLCFGGEOFENCELon3")->isHidden());
       EXPECT_TRUE(w.find("label_PRVLCFGGEOFENCELat2")->isHidden());
       EXPECT_FALSE(w.find("lineEditPRVLCFGGEOFENCELat1")->isHidden());
     }},
    {"unique ID as long as its array",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLUNIQID_Q_T>();
       reply->ok = 1;
       reply->length.value = 16;
       std::memset(reply->id, 'A', sizeof reply->id);
       window.updatePRVLUNIQID(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.text("lineEdit_PRVLUNIQIDLenth"), "16");
       EXPECT_EQ(w.text("lineEdit_PRVLUNIQIDID"), QString(LUMO_TEXT_CAPACITY, 'A'));
     }},
    {"main version",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLVERNO_Q_T>();
       reply->ok = reply->main_version = 1;
       setText(reply->ver_str, "HX4T_1.0.3");
       setText(reply->build_date, "2026-11-20");
       setText(reply->build_time, "10:20:30");
       window.updatePRVLVERNO(reply.get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBox_PRVLVERNOVerType"), 0);
       EXPECT_EQ(w.text("lineEdit_MainVersion"), "HX4T_1.0.3 2026-11-20 10:20:30");
     }},
    {"sub-version, then an error reply",
     [](configurationAll& window) {
       auto reply = record<LUMO_PRVLVERNO_Q_T>();
       reply->ok = 1;
       setText(reply->ver_str, "SUB_7 \xC3\xA9");
       window.updatePRVLVERNO(reply.get());
       window.updatePRVLVERNO(record<LUMO_PRVLVERNO_Q_T>().get());
     },
     [](const Window& w) {
       EXPECT_EQ(w.index("comboBox_PRVLVERNOVerType"), 1);
       EXPECT_EQ(w.text("lineEdit_MainVersion"), QString::fromUtf8("SUB_7 \xC3\xA9"));
     }},
};

TEST(ConfigurationWindow, RepliesFillTheirPagesAndSendNothing) {
  for (const auto& row : kReplies) {
    SCOPED_TRACE(row.name);
    Window w;
    w.find<QComboBox>("comboBox_PRVLCFGGEOFENCEShape")->setCurrentIndex(2);  // the reply's change shows
    row.reply(w.window);
    row.shown(w);
    EXPECT_TRUE(w.sent.isEmpty());
    EXPECT_TRUE(w.find<QTextEdit>("textEdit")->toPlainText().isEmpty());
  }
}

// The item texts a model's connection shows.
const QStringList kBasicPrvl{"NMEA Protocol", "PRVL Messages", "PRVLCOLD", "PRVLWARM", "PRVLHOT", "PRVLVERNO"};
const QStringList kRcc{"Proprietary RTCM Protocol", "RCC"};
const QStringList kShortRbx{"RBX Protocol",    "CFG Messages",    "UART (0x02 0x01)", "MSG (0x02 0x10)", "CTL Messages",
                            "RST (0x03 0x01)", "PAR (0x03 0x02)", "INF Messages",     "VER (0x06 0x01)"};
const QStringList kRbxTail{"INTVER (0x06 0x10)", "SEN Messages", "IMUCALSTATUS (0x10 0x02)"};
const QStringList kSurveyIn{"NMEA Protocol", "PRVL Messages", "PRVLSVINSTATUS"};

// In tree order: the sets' texts sorted as the tree holds them.
QStringList inTreeOrder(const Window& w, const QStringList& texts) {
  QStringList ordered;
  for (QTreeWidgetItemIterator it(w.find<QTreeWidget>("treeWidget")); *it; ++it) {
    if (texts.contains((*it)->text(0))) ordered << (*it)->text(0);
  }
  return ordered;
}

TEST(ConfigurationWindow, EachModelGetsItsCommandSets) {
  const QStringList allPrvlButThree = [] {
    QStringList texts{"NMEA Protocol", "PRVL Messages"};
    for (const char* name : {"PRVLCOLD", "PRVLWARM", "PRVLHOT", "PRVLSRR", "PRVLVERNO", "PRVLCFGFIXRATE",
                             "PRVLCFGNMEADP", "PRVLCFGMSGRATE", "PRVLCFGUART", "PRVLCFGPROT", "PRVLSAVEPAR",
                             "PRVLRESTOREPAR", "PRVLGNSSSTART", "PRVLGNSSSTOP", "PRVLCFGSBAS", "PRVLCFGCNST",
                             "PRVLUNIQID", "PRVLCFGPPS", "PRVLCFGRTCM", "PRVLCFGNMEATID", "PRVLCFGODO",
                             "PRVLRESETODO", "PRVLCFGGEOFENCE", "PRVLSVINSTATUS"}) {
      texts << name;
    }
    return texts;
  }();
  const struct {
    const char* model;
    const char* version;
    QStringList shown;
    bool imuIndexShown;  // the IMU index row of the RBX message-rate page
  } kModels[] = {
      {"HX3T(00)", "", kBasicPrvl + kRcc + kShortRbx + kRbxTail + QStringList{"SN (0x06 0x02)"}, true},
      {"HX4T(00)", "HX4T_1.0.3", allPrvlButThree, false},
      {"HX8T(AJ)", "", kBasicPrvl + kRcc, false},
      {"HX8T(AA)", "HX8T_ID_2.1", kBasicPrvl + kRcc + kShortRbx, false},
      {"HX8T(AA)", "HX8T_ID", kBasicPrvl + kRcc, false},  // the marker needs "_" or "." after it
      {"HX8T(AJ)", "HX8T_FTM.3 HX8T_ID_2", kBasicPrvl + kRcc + kShortRbx + kRbxTail, false},
      {"HX9T(00)", "v1 HX8T_FTM_1", kBasicPrvl + kRcc + kShortRbx + kRbxTail, false},
      {"HX6T(03)", "", kSurveyIn, false},
      {"HX2T(BS)", "HX8T_ID_1", kSurveyIn, false},
      {"X", "", kBasicPrvl + kRcc, false},
      {"", "", kBasicPrvl + kRcc, false},
  };
  for (const auto& row : kModels) {
    Window w;
    // Each connection decides anew: the previous model's row does not stay.
    w.window.showModelCommands("HX3T(00)", "");
    w.window.showModelCommands(row.model, row.version);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("configuration:") + row.model);
    EXPECT_EQ(w.visibleItems(), inTreeOrder(w, row.shown)) << row.model << " " << row.version;
    EXPECT_EQ(!w.find("comboBoxRBXCFG_MSGIMUIndex")->isHidden(), row.imuIndexShown) << row.model;
    EXPECT_EQ(!w.find("label_IMUIndex")->isHidden(), row.imuIndexShown) << row.model;
  }
}

TEST(ConfigurationWindow, TheModelWithoutPpsIntervalKeepsItsPpsPageForTheRun) {
  Window w;
  const QStringList modes{"1 = PPS always output", "2 = PPS output in 2D fix", "3 = PPS output in 3D fix"};
  EXPECT_EQ(w.entries("comboBoxPRVLCFGPPSMode"), modes);
  w.window.showModelCommands("HX4T(00)", "");
  w.window.showModelCommands("HX8T(AA)", "");
  w.window.showModelCommands("HX4T(00)", "");  // not added twice
  EXPECT_EQ(w.entries("comboBoxPRVLCFGPPSMode"), (QStringList{"1 = Always", "2 = 2D/3D"}));
  EXPECT_TRUE(w.find("comboBoxPRVLCFGPPSInterval")->isHidden());
  EXPECT_TRUE(w.find("label_PRVLCFGPPSInterval")->isHidden());
  // The title of the last connection decides the interval field.
  w.window.showModelCommands("HX8T(AA)", "");
  w.find<QComboBox>("comboBoxPRVLCFGPPSEnable")->setCurrentIndex(1);
  w.find<QComboBox>("comboBoxPRVLCFGPPSInterval")->setCurrentIndex(2);
  w.click("Set_PRVLCFGPPS");
  w.window.showModelCommands("HX4T(00)", "");
  w.click("Set_PRVLCFGPPS");
  ASSERT_EQ(w.sent.size(), 2);
  EXPECT_TRUE(w.sent[0].contains(",2*")) << w.sent[0].toStdString();
  EXPECT_TRUE(w.sent[1].contains(",0*")) << w.sent[1].toStdString();
}

TEST(ConfigurationWindow, TheTreeChoosesThePage) {
  Window w;
  w.window.showModelCommands("HX4T(00)", "");
  auto* tree = w.find<QTreeWidget>("treeWidget");
  auto* stack = w.find<QStackedWidget>("stackedWidget");
  const auto choose = [&](const char* text) {
    tree->setCurrentItem(tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0));
    return stack->currentWidget()->objectName();
  };
  EXPECT_EQ(choose("PRVLCFGUART"), "page_PRVLCFGUART");
  EXPECT_EQ(choose("PRVL Messages"), "page");
  EXPECT_EQ(choose("RCC"), "page_RCC");
  tree->setCurrentItem(nullptr);  // no item: the page stays
  EXPECT_EQ(stack->currentWidget()->objectName(), "page_RCC");
  EXPECT_EQ(choose("PRVLCFGGEOFENCE"), "page_PRVLCFGGEOFENCE");
  saveScreen(&w.window, QStringLiteral("configuration_geofence"));
}

}  // namespace
