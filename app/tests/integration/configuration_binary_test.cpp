// The configuration window's binary pages in the real main window, against a module that answers (the simulator
// with the committed answer table): the RCC read and its reply on the page, the write that sends the shown
// reply back unchanged, and each FusionEngine button's message at the module, its CRC accepted there.
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>

#include "configuration_all.h"
#include "configuration_pages.h"
#include "connection_fixture.h"
#include "fusion_commands.h"
#include "pseudo_terminal.h"
#include "screens.h"
#include "sim_receiver.h"

namespace {

using namespace dv::test;

const QString kRccModel = QStringLiteral("HX8T(AJ)");

// The read request of the page as it opens, and the module's answer, which the write sends back.
const QByteArray kRccRead = QByteArray::fromHex("D300103E702004 60F9C0801000000100000000 6880F8");
const QByteArray kRccAnswer = QByteArray::fromHex("D3000C3E70201D030001048D159E00 4B78B2");

// A FusionEngine button on its page: what is chosen first, and the message the module must get.
struct FusionPress {
  const char* page;
  const char* button;
  std::function<void(const Pages&)> choose;
  BinaryCommand sent;
};

TEST_F(ConnectionTest, TheBinaryPagesReachAnAnsweringModule) {
  const QString captured = folder.filePath("captured");
  SimReceiver receiver(QString(), {"--answers", kModuleAnswers, "--capture", captured}, QProcess::SeparateChannels);
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  auto* config = window->findChild<configurationAll*>();
  ASSERT_NE(config, nullptr);
  const Pages pages{config};
  auto* stack = pages.find<QStackedWidget>("stackedWidget");
  // Fired three times, the action connects the window once.
  for (int i = 0; i < 3; ++i) action("actionConfigureration_View")->trigger();

  // With no port open a command is logged and goes nowhere.
  stack->setCurrentWidget(pages.find("page_ResetRequest"));
  pages.find<QPushButton>("Setting_ResetRequest")->click();
  EXPECT_TRUE(pages.find<QTextEdit>("textEdit")->toPlainText().endsWith(fusionResetRequest(0).text));

  connectWith(kRccModel);
  ASSERT_TRUE(waitUntil([&] { return config->windowTitle() == "configuration:" + kRccModel; }, kSlowMs));
  auto* tree = pages.find<QTreeWidget>("treeWidget");
  const QList<QTreeWidgetItem*> rcc = tree->findItems("RCC", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(rcc.size(), 1);
  ASSERT_FALSE(rcc.first()->isHidden());
  tree->setCurrentItem(rcc.first());
  ASSERT_EQ(stack->currentWidget()->objectName(), "page_RCC");
  EXPECT_FALSE(fileContent(captured).contains(fusionResetRequest(0).bytes));
  ASSERT_TRUE(connectQueriesCaptured(captured));

  // Each press, the module gets exactly its bytes once.
  const auto press = [&](const char* button, const QByteArray& expected) {
    const int before = fileContent(captured).size();
    pages.find<QPushButton>(button)->click();
    EXPECT_TRUE(waitUntil([&] { return fileContent(captured).size() >= before + expected.size(); }, kSlowMs));
    EXPECT_EQ(fileContent(captured).mid(before).toHex(' '), expected.toHex(' ')) << button;
  };
  press("Query_RCC", kRccRead);
  ASSERT_TRUE(waitUntil([&] { return pages.text("lineEditResponseID") == "7"; }, kSlowMs));
  EXPECT_EQ(pages.index("comboBoxConfigBlock"), 1);
  EXPECT_EQ(pages.value("spinBoxConfigPageNumber"), 3);
  EXPECT_EQ(pages.value("spinBoxConfigPageMask"), 2);
  EXPECT_EQ(pages.text("lineEditConfigWord"), "0x12345678");
  saveScreen(config, QStringLiteral("configuration_page_RCC"));
  press("Setting_RCC", kRccAnswer);

  // The FusionEngine pages, which no model's tree offers, through the stack.
  const FusionPress kPresses[] = {
      {"page_ResetRequest", "Setting_ResetRequest", [](const Pages& p) { p.choose("comboBoxTypesOfRestarts", 3); },
       fusionResetRequest(3)},
      {"page_ShutdownRequest", "Setting_ShutdownFlag", [](const Pages& p) { p.choose("comboBoxShutdownFlag", 1); },
       fusionShutdownRequest(1)},
      {"page_SetGetConfiguration", "Query_SetGetConfiguration",
       [](const Pages& p) { p.choose("comboBoxParameterType", 1); }, fusionGetConfiguration(1, 0)},
      {"page_SetGetConfiguration", "Setting_SetGetConfiguration",
       [](const Pages& p) { p.choose("comboBoxParameterValue", 2); }, fusionSetConfiguration(1, 0, 2)},
      {"page_SaveConfiguration", "Setting_SaveConfiguration", [](const Pages& p) { p.choose("comboBoxSaveAction", 2); },
       fusionSaveConfiguration(2)},
      {"page_SetGetMessageRate", "Query_SetGetMessageRate",
       [](const Pages& p) {
         p.choose("comboBoxIndex", 1);
         p.choose("comboBoxProtocolTypeMSG", 1);
         p.choose("comboBoxMessageID02", 1);
       },
       fusionGetMessageRate({1, 1, 0, 0, 1, false, 0, 0})},
      {"page_SetGetMessageRate", "Setting_SetGetMessageRate",
       [](const Pages& p) {
         p.choose("comboBoxFlagsMSG", 1);
         p.choose("comboBoxMessageRate", 9);
       },
       fusionSetMessageRate({1, 1, 1, 0, 1, false, 9, 0})},
  };
  for (const FusionPress& row : kPresses) {
    SCOPED_TRACE(row.button);
    stack->setCurrentWidget(pages.find(row.page));
    row.choose(pages);
    press(row.button, row.sent.bytes);
    saveScreen(config, QStringLiteral("configuration_") + row.page);
  }
  // The module found every check right.
  receiver.stop();
  const QByteArray errors = receiver.process.readAllStandardError();
  EXPECT_FALSE(errors.contains("wrong")) << errors.constData();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

}  // namespace
