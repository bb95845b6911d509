// The configuration window of the real main window against a module that answers (the simulator with the
// committed answer table): the model's command tree 1.5 s after the open, and every PRVL button's sentence at
// the module and the module's reply on the page and in the console.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>

#include "configuration_all.h"
#include "configuration_pages.h"
#include "connection_fixture.h"
#include "pseudo_terminal.h"
#include "screens.h"
#include "sim_receiver.h"

namespace {

using namespace dv::test;

const QString kConfiguredModel = QStringLiteral("HX4T(00)");
constexpr int kCommandTreeDelayMs = 1500;

QByteArray withChecksum(const QByteArray& body) {
  quint8 sum = 0;
  for (int i = 1; i < body.size(); ++i) sum ^= static_cast<quint8>(body[i]);
  return body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

using Prepare = std::function<void(const Pages&)>;
using Shown = std::function<bool(const Pages&)>;
const Prepare kAsItIs = [](const Pages&) {};

// One press on one page: the page (chosen in the tree, or through the stack for the pages no model gets),
// what is set before, the sentence the module gets, its reply and what the page shows then.
struct Press {
  const char* page;
  const char* treeItem;  // empty: through the stack
  const char* button;
  Prepare prepare;
  const char* sent;
  const char* reply;
  Shown shown;
};

const Shown kAny = [](const Pages&) { return true; };

const Press kPresses[] = {
    {"page_PRVLCOLD", "PRVLCOLD", "GC_PRVLCOLD", kAsItIs, "$PRVLCOLD", "$PRVLCOLD,OK", kAny},
    {"page_PRVLWARM", "PRVLWARM", "GC_PRVLWARM", kAsItIs, "$PRVLWARM", "$PRVLWARM,OK", kAny},
    {"page_PRVLHOT", "PRVLHOT", "GC_PRVLHOT", kAsItIs, "$PRVLHOT", "$PRVLHOT,OK", kAny},
    {"page_PRVLSRR", "PRVLSRR", "GC_PRVLSRR", kAsItIs, "$PRVLSRR", "$PRVLSRR,OK", kAny},
    {"page_PRVLVERNO", "PRVLVERNO", "poll_PRVLVERNO", kAsItIs, "$PRVLVERNO",
     "$PRVLVERNO,HX4T_1.0.3,2026-11-20,10:20:30",
     [](const Pages& p) { return p.text("lineEdit_MainVersion") == "HX4T_1.0.3 2026-11-20 10:20:30"; }},
    // A refused query switches the list to its kind and leaves the version.
    {"page_PRVLVERNO", "PRVLVERNO", "poll_PRVLVERNO",
     [](const Pages& p) { p.find<QComboBox>("comboBox_PRVLVERNOVerType")->setCurrentIndex(1); }, "$PRVLVERNO,SUB",
     "$PRVLVERNO,ERROR,2",
     [](const Pages& p) {
       return p.index("comboBox_PRVLVERNOVerType") == 1 &&
              p.text("lineEdit_MainVersion") == "HX4T_1.0.3 2026-11-20 10:20:30";
     }},
    {"page_PRVLCFGCNST", "PRVLCFGCNST", "Query_PRVLCFGCNST", kAsItIs, "$PRVLCFGCNST,R",
     "$PRVLCFGCNST,R,1,1,0,1,0,0",
     [](const Pages& p) {
       return p.checked("checkBox_PRVLCFGCNSTGPS") && p.checked("checkBox_PRVLCFGCNSTGLONASS") &&
              !p.checked("checkBox_PRVLCFGCNSTGalileo") && p.checked("checkBox_PRVLCFGCNSTBDS") &&
              !p.checked("checkBox_PRVLCFGCNSTQZSS") && !p.checked("checkBox_PRVLCFGCNSTNavIC");
     }},
    // The acknowledgement carries no fields: the boxes follow its zeros.
    {"page_PRVLCFGCNST", "PRVLCFGCNST", "Set_PRVLCFGCNST", kAsItIs, "$PRVLCFGCNST,W,1,1,0,1,0,0", "$PRVLCFGCNST,OK",
     [](const Pages& p) { return !p.checked("checkBox_PRVLCFGCNSTGPS") && !p.checked("checkBox_PRVLCFGCNSTBDS"); }},
    {"page_PRVLCFGCNST", "PRVLCFGCNST", "Set_PRVLCFGCNST",
     [](const Pages& p) {
       for (QCheckBox* box : p.window->findChildren<QCheckBox*>(QRegularExpression("^checkBox_PRVLCFGCNST"))) {
         box->setChecked(true);
       }
     },
     "$PRVLCFGCNST,W,1,1,1,1,1,1", "$PRVLCFGCNST,ERROR,4",
     [](const Pages& p) { return !p.checked("checkBox_PRVLCFGCNSTGPS") && !p.checked("checkBox_PRVLCFGCNSTNavIC"); }},
    {"page_PRVLCFGFIXRATE", "PRVLCFGFIXRATE", "Query_PRVLCFGFIXRATE", kAsItIs, "$PRVLCFGFIXRATE,R",
     "$PRVLCFGFIXRATE,R,500", [](const Pages& p) { return p.index("comboBoxPRVLCFGFIXRATEInterval") == 2; }},
    {"page_PRVLCFGFIXRATE", "PRVLCFGFIXRATE", "Set_PRVLCFGFIXRATE", kAsItIs, "$PRVLCFGFIXRATE,W,500",
     "$PRVLCFGFIXRATE,OK", [](const Pages& p) { return p.index("comboBoxPRVLCFGFIXRATEInterval") == 2; }},
    {"page_PRVLCFGNMEADP", "PRVLCFGNMEADP", "Query_PRVLCFGNMEADP", kAsItIs, "$PRVLCFGNMEADP,R",
     "$PRVLCFGNMEADP,R,3,6,2,1,2,1",
     [](const Pages& p) {
       return p.value("spinBoxUTC_DP") == 3 && p.value("spinBoxPOS_DP") == 6 && p.value("spinBoxALT_DP") == 2 &&
              p.value("spinBoxDOP_DP") == 1 && p.value("spinBoxSPD_DP") == 2 && p.value("spinBoxCOG_DP") == 1;
     }},
    {"page_PRVLCFGNMEADP", "PRVLCFGNMEADP", "Set_PRVLCFGNMEADP", kAsItIs, "$PRVLCFGNMEADP,W,3,6,2,1,2,1",
     "$PRVLCFGNMEADP,OK", [](const Pages& p) { return p.value("spinBoxPOS_DP") == 0; }},
    {"page_PRVLCFGMSGRATE", "PRVLCFGMSGRATE", "Query_PRVLCFGMSGRATE", kAsItIs, "$PRVLCFGMSGRATE,R,1,1,RMC",
     "$PRVLCFGMSGRATE,R,1,2,GSV,5",
     [](const Pages& p) {
       return p.index("comboBoxPRVLCFGMSGRATEPortID") == 1 && p.index("comboBoxPRVLCFGMSGRATEMsgName") == 2 &&
              p.value("spinBoxPRVLCFGMSGRATERate") == 5;
     }},
    {"page_PRVLCFGMSGRATE", "PRVLCFGMSGRATE", "Set_PRVLCFGMSGRATE", kAsItIs, "$PRVLCFGMSGRATE,W,1,2,GSV,5",
     "$PRVLCFGMSGRATE,OK", [](const Pages& p) { return p.value("spinBoxPRVLCFGMSGRATERate") == 0; }},
    {"page_PRVLCFGUART", "PRVLCFGUART", "Query_PRVLCFGUART", kAsItIs, "$PRVLCFGUART,R",
     "$PRVLCFGUART,R,2,921600,8,2,2,3",
     [](const Pages& p) {
       return p.index("comboBoxPRVLCFGUARTIndex") == 2 && p.index("comboBoxPRVLCFGUARTBaudRate") == 3 &&
              p.index("comboBoxPRVLCFGUARTDataBit") == 1 && p.index("comboBoxPRVLCFGUARTParity") == 2 &&
              p.index("comboBoxPRVLCFGUARTStopBit") == 2 && p.index("comboBoxPRVLCFGUARTFlowCtrl") == 3;
     }},
    {"page_PRVLCFGUART", "PRVLCFGUART", "Set_PRVLCFGUART", kAsItIs, "$PRVLCFGUART,W,2,921600,8,2,2,3",
     "$PRVLCFGUART,OK",
     [](const Pages& p) {
       return p.index("comboBoxPRVLCFGUARTIndex") == 0 && p.index("comboBoxPRVLCFGUARTBaudRate") == 3;
     }},
    {"page_PRVLCFGPROT", "PRVLCFGPROT", "Query_PRVLCFGPROT", kAsItIs, "$PRVLCFGPROT,R,1,1",
     "$PRVLCFGPROT,R,1,2,1,5",
     [](const Pages& p) {
       return p.index("comboBoxPRVLCFGPROTPortID") == 1 && p.index("comboBoxPRVLCFGPROTOutputProt") == 2;
     }},
    {"page_PRVLCFGPROT", "PRVLCFGPROT", "Set_PRVLCFGPROT", kAsItIs, "$PRVLCFGPROT,W,1,2,1,5", "$PRVLCFGPROT,OK",
     kAny},
    {"page_PRVLSAVEPAR", "PRVLSAVEPAR", "GC_PRVLSAVEPAR", kAsItIs, "$PRVLSAVEPAR", "$PRVLSAVEPAR,OK", kAny},
    {"page_PRVLRESTOREPAR", "PRVLRESTOREPAR", "GC_PRVLRESTOREPAR", kAsItIs, "$PRVLRESTOREPAR",
     "$PRVLRESTOREPAR,OK", kAny},
    {"page_PRVLGNSSSTART", "PRVLGNSSSTART", "Setting_PRVLGNSSSTART", kAsItIs, "$PRVLGNSSSTART",
     "$PRVLGNSSSTART,OK", kAny},
    {"page_PRVLGNSSSTOP", "PRVLGNSSSTOP", "Setting_PRVLGNSSSTOP", kAsItIs, "$PRVLGNSSSTOP", "$PRVLGNSSSTOP,ERROR,1",
     kAny},
    // The second fix-rate page: its list never follows a reply.
    {"page_PRVXCFGFIXRATE", "", "Query_PRVXCFGFIXRATE", kAsItIs, "$PRVLCFGFIXRATE,R", "$PRVLCFGFIXRATE,R,500",
     [](const Pages& p) { return p.index("comboBoxPRVXCFGFIXRATEInterval") == 0; }},
    {"page_PRVXCFGFIXRATE", "", "Set_PRVXCFGFIXRATE", kAsItIs, "$PRVLCFGFIXRATE,W,100", "$PRVLCFGFIXRATE,OK",
     kAny},
    {"page_PRVLCFGSBAS", "PRVLCFGSBAS", "Query_PRVLCFGSBAS", kAsItIs, "$PRVLCFGSBAS,R", "$PRVLCFGSBAS,R,2D",
     [](const Pages& p) {
       return p.checked("checkBox_PRVLCFGSBASWAAS") && !p.checked("checkBox_PRVLCFGSBASSDCM") &&
              p.checked("checkBox_PRVLCFGSBASEGNOS") && p.checked("checkBox_PRVLCFGSBASBDSBAS") &&
              !p.checked("checkBox_PRVLCFGSBASMSAS") && p.checked("checkBox_PRVLCFGSBASGAGAN");
     }},
    {"page_PRVLCFGSBAS", "PRVLCFGSBAS", "Set_PRVLCFGSBAS", kAsItIs, "$PRVLCFGSBAS,W,2D", "$PRVLCFGSBAS,OK",
     [](const Pages& p) { return !p.checked("checkBox_PRVLCFGSBASWAAS"); }},
    {"page_PRVLUNIQID", "PRVLUNIQID", "Query_PRVLUNIQID", kAsItIs, "$PRVLUNIQID", "$PRVLUNIQID,OK,16,0123456789ABCDEF",
     [](const Pages& p) {
       return p.text("lineEdit_PRVLUNIQIDLenth") == "16" && p.text("lineEdit_PRVLUNIQIDID") == "0123456789ABCDEF";
     }},
    {"page_PRVLCFGRTCM", "PRVLCFGRTCM", "Query_PRVLCFGRTCM", kAsItIs, "$PRVLCFGRTCM,R",
     "$PRVLCFGRTCM,R,7,1,-5,5,6,2,30",
     [](const Pages& p) {
       return p.value("spinBoxPRVLCFGRTCMMSM_Type") == 7 && p.index("comboBoxPRVLCFGRTCMMSM_Mode") == 1 &&
              p.value("spinBoxPRVLCFGRTCMMSM_ElevThd") == -5 && p.checked("checkBoxPRVLCFGRTCMMEAS_FlagCP") &&
              p.checked("checkBoxPRVLCFGRTCMMEAS_ConfigClock") && p.index("comboBoxPRVLCFGRTCMEPH_Mode") == 2 &&
              p.value("spinBoxPRVLCFGRTCMEPH_Interval") == 30;
     }},
    {"page_PRVLCFGRTCM", "PRVLCFGRTCM", "Set_PRVLCFGRTCM", kAsItIs, "$PRVLCFGRTCM,W,7,1,-5,5,6,2,30",
     "$PRVLCFGRTCM,OK", kAny},
    {"page_PRVLCFGNMEATID", "PRVLCFGNMEATID", "Query_PRVLCFGNMEATID", kAsItIs, "$PRVLCFGNMEATID,R",
     "$PRVLCFGNMEATID,R,GN,1",
     [](const Pages& p) {
       return p.text("lineEditPRVLCFGNMEATIDMain_TalkerID") == "GN" && p.index("comboBoxPRVLCFGNMEATIDGSV_TalkerID") == 1;
     }},
    {"page_PRVLCFGNMEATID", "PRVLCFGNMEATID", "Set_PRVLCFGNMEATID", kAsItIs, "$PRVLCFGNMEATID,W,GN,1",
     "$PRVLCFGNMEATID,OK", [](const Pages& p) { return p.text("lineEditPRVLCFGNMEATIDMain_TalkerID").isEmpty(); }},
    {"page_PRVLDEBUGON", "", "set_PRVLDEBUGON", kAsItIs, "$PRVLDEBUGON", "$PRVLDEBUGON,OK", kAny},
    {"page_PRVLDEBUGOFF", "", "set_PRVLDEBUGOFF", kAsItIs, "$PRVLDEBUGOFF", "$PRVLDEBUGOFF,OK", kAny},
    {"page_PRVLCFGPPS", "PRVLCFGPPS", "Query_PRVLCFGPPS", kAsItIs, "$PRVLCFGPPS,R,1", "$PRVLCFGPPS,R,1,1,200,2,1,0",
     [](const Pages& p) {
       return p.index("comboBoxPRVLCFGPPSIndex") == 0 && p.index("comboBoxPRVLCFGPPSEnable") == 1 &&
              p.value("spinBoxPRVLCFGPPSDuration") == 200 && p.index("comboBoxPRVLCFGPPSMode") == 1 &&
              p.index("comboBoxPRVLCFGPPSPolarity") == 1;
     }},
    // This model's PPS setting ends with 0 whatever the hidden interval list shows.
    {"page_PRVLCFGPPS", "PRVLCFGPPS", "Set_PRVLCFGPPS",
     [](const Pages& p) { p.find<QComboBox>("comboBoxPRVLCFGPPSInterval")->setCurrentIndex(2); },
     "$PRVLCFGPPS,W,1,1,200,2,1,0", "$PRVLCFGPPS,OK", kAny},
    {"page_PRVLCFGODO", "PRVLCFGODO", "Query_PRVLCFGODO", kAsItIs, "$PRVLCFGODO,R", "$PRVLCFGODO,R,1,12.34",
     [](const Pages& p) {
       return p.index("comboBoxPRVLCFGODOState") == 1 && p.text("lineEditPRVLCFGODOInitDist") == "12.3";
     }},
    {"page_PRVLCFGODO", "PRVLCFGODO", "Set_PRVLCFGODO", kAsItIs, "$PRVLCFGODO,W,1,12.3", "$PRVLCFGODO,OK",
     [](const Pages& p) { return p.text("lineEditPRVLCFGODOInitDist") == "0.0"; }},
    {"page_PRVLRESETODO", "PRVLRESETODO", "set_PRVLRESETODO", kAsItIs, "$PRVLRESETODO", "$PRVLRESETODO,OK", kAny},
    {"page_PRVLCFGGEOFENCE", "PRVLCFGGEOFENCE", "Query_PRVLCFGGEOFENCE", kAsItIs, "$PRVLCFGGEOFENCE,R,0",
     "$PRVLCFGGEOFENCE,R,2,1,0,3,31.1,121.2,31.3,121.4,31.5,121.6,31.7,121.8",
     [](const Pages& p) {
       return p.value("spinBoxPRVLCFGGEOFENCEIndex") == 2 && p.index("comboBox_PRVLCFGGEOFENCEShape") == 3 &&
              p.text("lineEditPRVLCFGGEOFENCELon3") == "121.8" &&
              !p.find("lineEditPRVLCFGGEOFENCELon3")->isHidden();
     }},
    {"page_PRVLCFGGEOFENCE", "PRVLCFGGEOFENCE", "set_PRVLCFGGEOFENCE", kAsItIs,
     "$PRVLCFGGEOFENCE,W,2,1,0,3,31.1,121.2,31.3,121.4,31.5,121.6,31.7,121.8", "$PRVLCFGGEOFENCE,OK",
     [](const Pages& p) {
       return p.index("comboBox_PRVLCFGGEOFENCEShape") == 0 && p.find("lineEditPRVLCFGGEOFENCELon3")->isHidden();
     }},
    {"page_PRVLCFGANTENNA", "", "Query_PRVLCFGANTENNA", kAsItIs, "$PRVLCFGANTENNA,R,", "$PRVLCFGANTENNA,R,1,2",
     kAny},
    {"page_PRVLCFGANTENNA", "", "Set_PRVLCFGANTENNA", kAsItIs, "$PRVLCFGANTENNA,W,1,0", "$PRVLCFGANTENNA,OK", kAny},
};

QStringList visibleItems(QTreeWidget* tree) {
  QStringList texts;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (!(*it)->isHidden()) texts << (*it)->text(0);
  }
  return texts;
}

TEST_F(ConnectionTest, TheConfigurationWindowConfiguresAnAnsweringModule) {
  const QString captured = folder.filePath("captured");
  SimReceiver receiver(QString(), {"--answers", kModuleAnswers, "--capture", captured});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  auto* config = window->findChild<configurationAll*>();
  ASSERT_NE(config, nullptr);  // built with the main window
  const Pages pages{config};
  auto* tree = pages.find<QTreeWidget>("treeWidget");
  auto* stack = pages.find<QStackedWidget>("stackedWidget");

  // Fired three times, the action connects the window once.
  for (int i = 0; i < 3; ++i) action("actionConfigureration_View")->trigger();
  ASSERT_TRUE(config->isVisible());

  QElapsedTimer sinceOpen;
  QObject::connect(dv_global::instance(), &dv_global::currentIOChanged, window.get(), [&](dv_global::IOType io) {
    if (io == dv_global::Uart) sinceOpen.start();
  });
  // When the window is retitled for the model, and what its tree showed until then.
  qint64 titledAt = -1;
  QStringList shownBefore{"not retitled"};
  QObject::connect(config, &QWidget::windowTitleChanged, config, [&] {
    if (titledAt >= 0) return;
    titledAt = sinceOpen.elapsed();
    shownBefore = visibleItems(tree);
  });
  connectWith(kConfiguredModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  ASSERT_TRUE(waitUntil([&] { return config->windowTitle() == "configuration:" + kConfiguredModel; }, kSlowMs));
  EXPECT_GE(titledAt, kCommandTreeDelayMs);
  EXPECT_EQ(shownBefore, QStringList());
  const QStringList shown = visibleItems(tree);
  EXPECT_EQ(shown.size(), 2 + 24) << shown.join(", ").toStdString();  // protocol, group and the model's commands
  for (const char* absent : {"PRVLDEBUGON", "PRVLCFGANTENNA", "RCC", "Binary Protocol", "RBX Protocol"}) {
    EXPECT_FALSE(shown.contains(absent)) << absent;
  }

  ASSERT_TRUE(connectQueriesCaptured(captured));
  const auto console = [this] { return this->console()->findChild<MSG_Display_UI*>()->wholeDocument()->toPlainText(); };
  for (const Press& press : kPresses) {
    SCOPED_TRACE(press.button + std::string(" ") + press.sent);
    if (*press.treeItem != '\0') {
      const QList<QTreeWidgetItem*> items = tree->findItems(press.treeItem, Qt::MatchExactly | Qt::MatchRecursive);
      ASSERT_EQ(items.size(), 1);
      ASSERT_FALSE(items.first()->isHidden());
      tree->setCurrentItem(items.first());
    } else {
      stack->setCurrentWidget(pages.find(press.page));
    }
    ASSERT_EQ(stack->currentWidget()->objectName(), press.page);
    press.prepare(pages);
    const int before = fileContent(captured).size();
    pages.find<QPushButton>(press.button)->click();
    const QByteArray expected = withChecksum(press.sent) + "\r\n";
    ASSERT_TRUE(waitUntil([&] { return fileContent(captured).size() >= before + expected.size(); }, kSlowMs));
    EXPECT_EQ(fileContent(captured).mid(before), expected);
    const QString reply = QString::fromLatin1(withChecksum(press.reply));
    EXPECT_TRUE(waitUntil([&] { return console().contains(reply); }, kSlowMs)) << reply.toStdString();
    EXPECT_TRUE(waitUntil([&] { return press.shown(pages); }, kSlowMs));
  }
  saveScreen(config, QStringLiteral("configuration_connected"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

}  // namespace
