// The configuration window's RBX pages and survey-in page in the real main window, against a module that
// answers (the simulator with the committed answer table): each RBX button's frame at the module, its replies
// on the pages and its acknowledgements in the log; a survey-in followed to its end, the surveyed point saved,
// taken back and assigned as the fixed base position.
#include <QListView>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeWidget>

#include "configuration_all.h"
#include "configuration_pages.h"
#include "connection_fixture.h"
#include "pseudo_terminal.h"
#include "rbx_commands.h"
#include "screens.h"
#include "sim_receiver.h"

namespace {

using namespace dv::test;

const QString kAnswers = QStringLiteral(DRAVO_TEST_DATA_DIR "/module_answers.txt");

struct AnsweringModule : ConnectionTest {
  void start(const QString& model) {
    receiver = std::make_unique<SimReceiver>(
        QString(), QStringList{"--answers", kAnswers, "--capture", captured}, QProcess::SeparateChannels);
    ASSERT_FALSE(receiver->portName.isEmpty());
    openWindow(onePort(receiver->portName));
    config = window->findChild<configurationAll*>();
    ASSERT_NE(config, nullptr);
    pages.window = config;
    action("actionConfigureration_View")->trigger();
    connectWith(model);
    ASSERT_TRUE(waitUntil([&] { return config->windowTitle() == "configuration:" + model; }, kSlowMs));
    ASSERT_TRUE(connectQueriesCaptured(captured));
  }
  QString log() const { return pages.find<QTextEdit>("textEdit")->toPlainText(); }
  // Presses a button; the module must get exactly `expected`, once.
  void press(const char* button, const QByteArray& expected) {
    const int before = fileContent(captured).size();
    pages.find<QPushButton>(button)->click();
    EXPECT_TRUE(waitUntil([&] { return fileContent(captured).size() >= before + expected.size(); }, kSlowMs));
    EXPECT_EQ(fileContent(captured).mid(before), expected) << button;
  }
  void showPage(const char* page) const {
    pages.find<QStackedWidget>("stackedWidget")->setCurrentWidget(pages.find(page));
  }
  void TearDown() override {
    if (receiver != nullptr) {
      receiver->stop();
      const QByteArray errors = receiver->process.readAllStandardError();
      EXPECT_FALSE(errors.contains("wrong")) << errors.constData();
    }
    ConnectionTest::TearDown();
  }

  QString captured = folder.filePath("captured");
  std::unique_ptr<SimReceiver> receiver;
  configurationAll* config = nullptr;
  Pages pages{nullptr};
};

TEST_F(AnsweringModule, TheRbxPagesConfigureAndQueryTheImuModule) {
  start(QStringLiteral("HX3T(00)"));
  ASSERT_FALSE(pages.find("comboBoxRBXCFG_MSGIMUIndex")->isHidden());

  showPage("page_RBXCFG_UART");
  press("Query_RBXCFG_UART", rbxUartQuery().bytes);
  ASSERT_TRUE(waitUntil([&] { return pages.index("comboBoxRBXCFG_UARTBaudRate") == 3; }, kSlowMs));  // 921600
  press("Set_RBXCFG_UART", rbxUartSet(3, 0, 0).bytes);
  ASSERT_TRUE(waitUntil([&] { return log().endsWith("ACK:Execution successful"); }, kSlowMs));
  EXPECT_EQ(pages.find<QTextEdit>("textEdit")->textColor(), QColor("#33CC33"));

  showPage("page_RBXCFG_MSG");
  pages.choose("comboBoxRBXCFG_MSGMsgVer", 0);
  pages.choose("comboBoxRBXCFG_MSGIMUIndex", 1);
  press("Query_RBXCFG_MSG", rbxRateQuery({3, 0, 1, true}).bytes);
  ASSERT_TRUE(waitUntil([&] { return pages.index("comboBoxRBXCFG_MSGRate") == 4; }, kSlowMs));  // 200 Hz
  EXPECT_EQ(pages.index("comboBoxRBXCFG_MSGIMUIndex"), 1);
  press("Set_RBXCFG_MSG", rbxRateSet({4, 0, 1, true}).bytes);
  ASSERT_TRUE(waitUntil([&] { return log().endsWith("ACK:Invalid parameters"); }, kSlowMs));
  EXPECT_EQ(pages.find<QTextEdit>("textEdit")->textColor(), QColor("#FFCC00"));

  press("Set_RBXCTL_RTS", rbxImuRestart().bytes);
  ASSERT_TRUE(waitUntil([&] { return log().endsWith("ACK:Execution successful"); }, kSlowMs));
  pages.choose("comboBoxRBXCTL_PARMode", 1);
  press("Set_RBXCTL_PAR", rbxParameters(1).bytes);
  ASSERT_TRUE(waitUntil([&] { return log().endsWith("ACK:Execution failed"); }, kSlowMs));
  EXPECT_EQ(pages.find<QTextEdit>("textEdit")->textColor(), QColor("#FF0000"));
  EXPECT_TRUE(log().contains("] 44 56 01 01 04 00 03 02 02 00 ")) << log().toStdString();

  press("Query_RBXINF_VER", rbxVersionQuery().bytes);
  ASSERT_TRUE(waitUntil([&] { return pages.text("lineEditFVersion") == "HX3T_1.2.0 2026-11-20 10:20:30"; }, kSlowMs));
  press("Query_RBXINF_SN", rbxSerialNumberQuery().bytes);
  ASSERT_TRUE(waitUntil([&] { return pages.text("lineEditRBXINF_SNINFSN") == "0123456789ABCDEF"; }, kSlowMs));
  const struct {
    int entry;
    const char* shown;
  } kInternalVersions[] = {{0, "IMU_MAIN_3.1 2026-11-20 10:20:30"}, {1, "SUB_4.5  "}, {2, "ALGO_7  "}};
  for (const auto& row : kInternalVersions) {
    pages.choose("comboBoxRBXINF_INTVERID", row.entry);
    press("Query_RBXINF_INTVER", rbxInternalVersionQuery(row.entry).bytes);
    ASSERT_TRUE(waitUntil([&] { return pages.text("lineEditRBXINF_INTVERID") == row.shown; }, kSlowMs)) << row.shown;
  }
  press("Query_RBXSEN_IMUCALSTATUS", rbxCalibrationStatusQuery().bytes);
  ASSERT_TRUE(waitUntil(
      [&] { return pages.text("lineEditRBXSEN_IMUCALSTATUS") == "0x02 : Calibration passed."; }, kSlowMs));
  saveScreen(config, QStringLiteral("configuration_rbx_replies"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(AnsweringModule, ASurveyInIsFollowedAndItsPointAssignedAsTheFixedBase) {
  start(QStringLiteral("HX4T(00)"));
  showPage("page_PRVLSVINSTATUS");
  pages.find<QLineEdit>("lineEdit_miniDuration")->setText("600");
  press("pushButton_AutoSurvey",
        "$PRVLSETRECVMODE,1,600,0,0,0,0*5C\r\n$PRVLCFGMSGRATE,W,PRVLSVINSTATUS,1,1*58\r\n");
  ASSERT_TRUE(waitUntil([&] { return pages.text("lineEdit_AutoX") == "-481819.31349724"; }, kSlowMs));
  EXPECT_EQ(pages.find<QProgressBar>("progressBar")->value(), 10000);
  EXPECT_EQ(pages.find<QProgressBar>("progressBar")->text(), "100.00%");
  EXPECT_EQ(pages.text("lineEdit_AutoY"), "5507219.95375401");
  EXPECT_EQ(pages.text("lineEdit_AutoZ"), "3170373.73538364");
  EXPECT_EQ(pages.text("lineEdit_AutoLongitude"), "30.00000000");  // the first row carries the latitude
  EXPECT_EQ(pages.text("lineEdit_AutoLatitude"), "95.00000000");

  pages.find<QPushButton>("pushButton_save")->click();
  auto* list = pages.find<QListView>("listView");
  ASSERT_EQ(list->model()->rowCount(), 1);
  emit list->doubleClicked(list->model()->index(0, 0));
  EXPECT_EQ(pages.text("lineEdit_ManualX"), "-481819.31349724");
  press("pushButton_assign",
        "$PRVLSETRECVMODE,2,90,0,-481819.31349724,5507219.95375401,3170373.73538364*5F\r\n");
  saveScreen(config, QStringLiteral("configuration_survey_in_assigned"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

}  // namespace
