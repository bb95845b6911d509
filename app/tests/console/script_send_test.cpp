// The script sender: script files read and written, timed runs, and rows deleted while they wait.
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "console_fixture.h"
#include "screens.h"
#include "script_file.h"
#include "script_row_model.h"
#include "script_send_ui.h"
#include "send_row.h"
#include "wait_bound.h"

namespace {

const QString kScriptKey = QStringLiteral("SCRIPT_SEND_UI/SCRIPT");

DataItem row(const QByteArray& text, int delayMs, bool enable = true) {
  DataItem item;
  item.SendData = text;
  item.Delay = delayMs;
  item.enable = enable;
  item.Suffix = 0;
  return item;
}

TEST(ScriptFile, JsonScriptsKeepTheirRowsAndBadInputHasItsOwnResult) {
  struct Case {
    const char* what;
    QByteArray text;
    bool parses;
    int rows;  // -1: no rows at all
    ScriptRunParam run;
  } cases[] = {
      {"no JSON", "{\"Script\": [", false, -1, {}},
      {"no object", "[1, 2]", true, -1, {}},
      {"no array", R"({"Script": {"SendData": "x"}})", true, -1, {}},
      {"an empty array", R"({"Script": [], "RunParam": {"times": 3}})", true, -1, {3, 10}},
      {"null elements skipped, numbers made default rows", R"({"Script": [null, 5, {"SendData": "a"}]})", true, 2,
       {}},
      {"run parameters, a missing one and one of the wrong type",
       R"({"Script": [{}], "RunParam": {"times": 4, "delay": "x"}})", true, 1, {4, 10}},
      {"huge and negative numbers held to int", R"({"Script": [{}], "RunParam": {"times": 1e300, "delay": -7}})",
       true, 1, {std::numeric_limits<int>::max(), -7}},
      {"text that is no UTF-8", "{\"Script\": [{\"SendData\": \"\xFF\xFE\"}]}", false, -1, {}},
  };
  for (const Case& c : cases) {
    const JsonScript script = readJsonScript(c.text);
    EXPECT_EQ(script.error.isEmpty(), c.parses) << c.what;
    EXPECT_EQ(script.rows ? static_cast<int>(script.rows->size()) : -1, c.rows) << c.what;
    EXPECT_EQ(script.run.times, c.run.times) << c.what;
    EXPECT_EQ(script.run.delay, c.run.delay) << c.what;
  }
  const JsonScript mixed = readJsonScript(R"({"Script": [7, {"SendData": "$A*", "Delay": -5, "Suffix": 9}]})");
  ASSERT_TRUE(mixed.rows);
  EXPECT_EQ(mixed.rows->at(0).toJson(), DataItem().toJson());
  EXPECT_EQ(mixed.rows->at(1).SendData, "$A*");
  EXPECT_EQ(mixed.rows->at(1).Delay, -5);
  EXPECT_EQ(mixed.rows->at(1).Suffix, 9);
}

// Rows only for the entries a file holds, in the order of their numbers, whatever size it states.
TEST(ScriptFile, IniScriptsMakeRowsOnlyForTheEntriesTheyHold) {
  const struct Case {
    const char* what;
    QByteArray text;
    QList<QByteArray> rows;
  } cases[] = {
      {"one entry numbered two thousand million",
       "[projectConfiguration]\nsize=2000000000\n2000000000\\linetext=last\n", {"last"}},
      {"entries out of order, one skipped, one named twice",
       "[projectConfiguration]\nsize=5\n5\\linetext=five\n2\\linetext=two\n02\\linetext=again\n", {"two", "five"}},
      {"entries beyond the size and below 1",
       "[projectConfiguration]\nsize=1\n1\\linetext=one\n7\\linetext=seven\n0\\linetext=zero\n", {"one"}},
      {"no size", "[projectConfiguration]\n1\\linetext=one\n", {}},
  };
  QTemporaryDir folder;
  for (const Case& c : cases) {
    QFile out(folder.filePath("script.ini"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.text);
    out.close();
    QList<QByteArray> rows;
    for (const DataItem& item : readIniScript(out.fileName())) rows << item.SendData;
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

class ScriptSender : public console_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Script_Send_UI::setPathAsker([this](QWidget*, const QString& caption, const QString&, const QString&, bool) {
      asked << caption;
      return answer;
    });
    QObject::connect(&modalPoll, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes << box->windowTitle();
        box->close();
      }
    });
    modalPoll.start(kModalPollMs);
  }
  void TearDown() override {
    Script_Send_UI::setPathAsker({});
    ConsoleTest::TearDown();
  }

  QString file(const QString& name, const QByteArray& content) const {
    QFile out(folder.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return out.fileName();
  }
  QString storedScript() const {
    return QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).value(kScriptKey).toString();
  }
  static QListView* list(const Script_Send_UI& sender) { return sender.findChild<QListView*>(); }
  static int rowCount(const Script_Send_UI& sender) { return list(sender)->model()->rowCount(); }
  // The widget of a row in view.
  static Script_Send_Item* rowAt(const Script_Send_UI& sender, int position) {
    return qobject_cast<Script_Send_Item*>(list(sender)->indexWidget(list(sender)->model()->index(position, 0)));
  }
  static const DataItem& item(const Script_Send_UI& sender, int position) {
    return *list(sender)->model()->index(position, 0).data(ScriptRowModel::ItemRole).value<DataItem*>();
  }
  static QList<QByteArray> texts(const Script_Send_UI& sender) {
    QList<QByteArray> found;
    for (int i = 0; i < rowCount(sender); ++i) found << item(sender, i).SendData;
    return found;
  }
  static QPushButton* button(const Script_Send_UI& sender, const char* name) {
    return sender.findChild<QPushButton*>(QLatin1String(name));
  }
  static QSpinBox* spin(const Script_Send_UI& sender, const char* name) {
    return sender.findChild<QSpinBox*>(QLatin1String(name));
  }

  static constexpr int kModalPollMs = 10;
  QString answer;
  QStringList asked;
  QStringList boxes;
  QTimer modalPoll;
};

TEST_F(ScriptSender, AFirstStartShowsTenRowsAndARunOfNothingEndsAtOnce) {
  Script_Send_UI sender;
  EXPECT_EQ(rowCount(sender), Script_Send_UI::kDefaultRows);
  EXPECT_EQ(spin(sender, "timesBox")->value(), 0);
  QSignalSpy written(&sender, &Script_Send_UI::writeChanged);
  button(sender, "runButton")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !button(sender, "runButton")->isChecked(); }, dravo_test::kWaitMs));
  EXPECT_EQ(button(sender, "runButton")->text(), "Run");
  EXPECT_EQ(written.count(), 0);
}

TEST_F(ScriptSender, ARunSendsTheEnabledRowsInOrderKeepingEveryDelayAndPassPause) {
  constexpr int kRowDelayMs = 40;
  constexpr int kPassPauseMs = 30;
  constexpr int kPasses = 3;
  Script_Send_UI sender;
  button(sender, "deleteAllButton")->click();
  for (const DataItem& item : {row("A", kRowDelayMs), row("skipped", 1000, false), row("B", 0), row("", 20)}) {
    sender.addDataItem(new DataItem(item));
  }
  spin(sender, "timesBox")->setValue(kPasses);
  spin(sender, "delayBox")->setValue(kPassPauseMs);
  QElapsedTimer clock;
  QList<qint64> stamps;
  QList<QByteArray> sent;
  QObject::connect(&sender, &Script_Send_UI::writeChanged, [&](const QByteArray& bytes) {
    stamps << clock.elapsed();
    sent << bytes;
  });
  QSignalSpy remaining(&sender, &Script_Send_UI::remainTimesChanged);
  clock.start();
  button(sender, "runButton")->click();
  EXPECT_FALSE(list(sender)->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sender.running(); }, dravo_test::kWaitMs));
  EXPECT_EQ(sent, QList<QByteArray>({"A", "B", "A", "B", "A", "B"}));
  ASSERT_EQ(stamps.size(), 6);
  for (int pass = 0; pass < kPasses; ++pass) {
    // A's delay before B; B's delay (0), the empty row's 20 ms and the pass pause before the next A.
    EXPECT_GE(stamps[2 * pass + 1] - stamps[2 * pass], kRowDelayMs) << pass;
    if (pass > 0) {
      EXPECT_GE(stamps[2 * pass] - stamps[2 * pass - 1], 20 + kPassPauseMs) << pass;
    }
  }
  QList<int> counted;
  for (const QList<QVariant>& emitted : remaining) counted << emitted.at(0).toInt();
  EXPECT_EQ(counted, QList<int>({3, 2, 1, 0}));
  EXPECT_TRUE(list(sender)->isEnabled());
  EXPECT_EQ(button(sender, "runButton")->text(), "Run");
}

TEST_F(ScriptSender, StopLetsThePassUnderWayFinish) {
  Script_Send_UI sender;
  button(sender, "deleteAllButton")->click();
  sender.addDataItem(new DataItem(row("A", 80)));
  sender.addDataItem(new DataItem(row("B", 0)));
  spin(sender, "timesBox")->setValue(5);
  QList<QByteArray> sent;
  QObject::connect(&sender, &Script_Send_UI::writeChanged, [&](const QByteArray& bytes) {
    sent << bytes;
    if (bytes == "A") button(sender, "runButton")->click();  // stop while A's delay runs
  });
  button(sender, "runButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sender.remainTimes() == 4; }, dravo_test::kWaitMs));
  QTest::qWait(50);
  EXPECT_EQ(sent, QList<QByteArray>({"A", "B"}));
  EXPECT_FALSE(sender.running());
}

TEST_F(ScriptSender, ExportedScriptsImportToTheSameRowsAndTheLoadedFileIsRemembered) {
  Script_Send_UI sender;
  button(sender, "deleteAllButton")->click();
  DataItem hex = row("D3 00 00 47 EA 4B", 250);
  hex.format = dv_global::Hex;
  hex.protocol = DataItem::ChecksumRTCM3;
  hex.Description = QStringLiteral("empty frame");
  for (const DataItem& item : {row("$PSTMHOT*49", 100), hex, row("off", 0, false)}) {
    sender.addDataItem(new DataItem(item));
  }
  answer = folder.filePath("script.json");
  button(sender, "exportButton")->click();
  EXPECT_EQ(asked, QStringList({"Save Script Json"}));
  EXPECT_TRUE(storedScript().isEmpty());

  Script_Send_UI loaded;
  loaded.importScript(answer);
  ASSERT_EQ(rowCount(loaded), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(item(loaded, i).toJson(), item(sender, i).toJson()) << i;
  // The export has no run parameters: both fall back to 10.
  EXPECT_EQ(spin(loaded, "timesBox")->value(), 10);
  EXPECT_EQ(spin(loaded, "delayBox")->value(), 10);
  EXPECT_EQ(storedScript(), answer);

  // The next start loads the remembered file.
  Script_Send_UI restarted;
  EXPECT_EQ(texts(restarted), texts(loaded));
  restarted.resize(900, 300);
  restarted.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&restarted, dravo_test::kWaitMs));
  EXPECT_TRUE(saveScreen(&restarted, QStringLiteral("script-sender-loaded")));
}

TEST_F(ScriptSender, BadFilesChangeNoRows) {
  Script_Send_UI sender;
  const QList<QByteArray> before = texts(sender);
  // A capital INI is read as JSON.
  sender.importScript(file("old.INI", "[projectConfiguration]\nsize=1\n"));
  EXPECT_EQ(boxes, QStringList({"JsonParseError"}));
  // A file too large to load is not read at all (a sparse file: nothing of it is on the disk).
  QFile huge(folder.filePath("huge.json"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(Script_Send_UI::kMaxScriptBytes + 1));
  huge.close();
  sender.importScript(huge.fileName());
  EXPECT_EQ(boxes, QStringList({"JsonParseError", "Script too large"}));
  sender.importScript(file("empty.json", R"({"Script": []})"));
  sender.importScript(folder.filePath("vanished.json"));
  EXPECT_EQ(texts(sender), before);
  EXPECT_EQ(storedScript(), folder.filePath("empty.json"));
  // Nothing to export: no dialog.
  button(sender, "deleteAllButton")->click();
  button(sender, "exportButton")->click();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(storedScript().isEmpty());
}

TEST_F(ScriptSender, IniScriptsLoadByTheirOwnKeys) {
  const QString path = file("old.ini",
                            "[projectConfiguration]\n"
                            "size=3\n"
                            "1\\cycle_checkBox_statu=1\n1\\hex_checkBox_statu=1\n1\\checkBox_CRLF_statu=1\n"
                            "1\\delayTime_linetext=250\n1\\linetext=0d 0a\n"
                            "2\\cycle_checkBox_statu=0\n2\\linetext=$PSTMSETPAR,1201,0x1,0*\n"
                            "2\\delayTime_linetext=soon\n");
  Script_Send_UI sender;
  spin(sender, "timesBox")->setValue(2);
  sender.importScript(path);
  ASSERT_EQ(rowCount(sender), 2);
  const DataItem& first = item(sender, 0);
  EXPECT_TRUE(first.enable);
  EXPECT_EQ(first.format, dv_global::Hex);
  EXPECT_EQ(first.Suffix, 3);
  EXPECT_EQ(first.Delay, 250);
  EXPECT_EQ(first.SendData, "0d 0a");
  EXPECT_TRUE(first.Description.isEmpty());
  const DataItem& second = item(sender, 1);
  EXPECT_FALSE(second.enable);
  EXPECT_EQ(second.format, dv_global::Ascii);
  EXPECT_EQ(second.Suffix, 0);
  EXPECT_EQ(second.Delay, 0);
  // Unquoted commas make a list of the text: joined again.
  EXPECT_EQ(second.SendData, "$PSTMSETPAR,1201,0x1,0*");
  EXPECT_EQ(spin(sender, "timesBox")->value(), 2);
  EXPECT_EQ(storedScript(), path);
}

// A script far longer than the window: one small item a row, and a row widget only for the rows in view, also
// after scrolling to the end.
TEST_F(ScriptSender, AHundredThousandRowsLoadWithWidgetsOnlyForTheRowsInView) {
  constexpr int kRows = 100000;
  QByteArray text = "{\"Script\": [";
  for (int i = 0; i < kRows; ++i) {
    text += (i == 0 ? "" : ",") + QByteArray(R"({"enable": true, "Description": "row", "Delay": 5, "format": 2, )") +
            R"("protocol": 1, "Suffix": 3, "SendData": "$PSTMGETPAR,)" + QByteArray::number(i) + R"(*", "CRCData": ""})";
  }
  text += "]}";
  Script_Send_UI sender;
  sender.importScript(file("long.json", text));
  ASSERT_EQ(rowCount(sender), kRows);
  // Every row carries its checksum, as if its row had been built, also the rows never in view.
  const QByteArray lastSentence = "$PSTMGETPAR," + QByteArray::number(kRows - 1) + "*";
  quint8 sum = 0;
  for (int i = 1; i + 1 < lastSentence.size(); ++i) sum ^= static_cast<quint8>(lastSentence[i]);
  const QByteArray lastText = lastSentence + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
  EXPECT_EQ(item(sender, kRows - 1).SendData, lastText);
  sender.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sender, dravo_test::kWaitMs));
  const auto widgets = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return sender.findChildren<Script_Send_Item*>().size();
  };
  const int inView = list(sender)->viewport()->height() / rowAt(sender, 0)->height();
  EXPECT_GE(widgets(), inView);
  EXPECT_LE(widgets(), inView + 2);
  list(sender)->scrollToBottom();
  ASSERT_NE(rowAt(sender, kRows - 1), nullptr);
  EXPECT_EQ(console_test::dataInput(rowAt(sender, kRows - 1))->currentText(), QString::fromLatin1(lastText));
  EXPECT_EQ(rowAt(sender, 0), nullptr);
  EXPECT_LE(widgets(), inView + 2);
  EXPECT_TRUE(saveScreen(&sender, QStringLiteral("script-sender-long-script")));
}

TEST_F(ScriptSender, RowsDeletedWhileTheirOwnSendWaitsAreReleasedSafely) {
  Script_Send_UI sender;
  button(sender, "deleteAllButton")->click();
  sender.addDataItem(new DataItem(row("A", 100)));
  sender.addDataItem(new DataItem(row("B", 100)));
  QSignalSpy written(&sender, &Script_Send_UI::writeChanged);
  // Delete while A's wait runs, then Delete All while B's does.
  list(sender)->setCurrentIndex(list(sender)->model()->index(0, 0));
  QTimer::singleShot(20, [&] { button(sender, "deleteButton")->click(); });
  QTest::keyClick(console_test::dataInput(rowAt(sender, 0)), Qt::Key_Return);
  EXPECT_EQ(rowCount(sender), 1);
  QTimer::singleShot(20, [&] { button(sender, "deleteAllButton")->click(); });
  QTest::keyClick(console_test::dataInput(rowAt(sender, 0)), Qt::Key_Return);
  EXPECT_EQ(rowCount(sender), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(written.count(), 2);
}

TEST_F(ScriptSender, ANegativeDelayFromAFileDoesNotStopTheRun) {
  const QString path = file("negative.json", R"({"Script": [{"SendData": "A", "Delay": -1, "Suffix": 0}],
                                               "RunParam": {"times": 2, "delay": 0}})");
  Script_Send_UI sender;
  sender.importScript(path);
  QSignalSpy written(&sender, &Script_Send_UI::writeChanged);
  button(sender, "runButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sender.running(); }, dravo_test::kWaitMs));
  EXPECT_EQ(written.count(), 2);
}

}  // namespace
