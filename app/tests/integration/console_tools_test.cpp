// The console's tools in the real main window: commands typed in the send bar and scripts run by the script
// sender reach a module on a pseudo-terminal byte for byte, and "Message Statistics" counts the captures' frames.
#include <QApplication>
#include <numeric>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "dispatch_fixture.h"
#include "lumo_base.h"
#include "lumo_rbx.h"
#include "nmea_sentence.hpp"
#include "qmsg_status_view_ui.h"
#include "screens.h"
#include "script_send_ui.h"
#include "send_row.h"
#include "sim_receiver.h"

namespace {

using namespace dv::test;
using console_test::chooseSettings;
using console_test::dataInput;

// The last of the queries that model is sent after the open.
const QByteArray kLastQuery = QByteArray::fromHex("D300083E71200428FFFFFCE5E187445606010000071B");

class ConsoleTools : public ConnectionTest {
 protected:
  void connectModule() {
    openWindow(onePort(module.path));
    connectWith(kModel);
    ASSERT_TRUE(waitUntil([&] {
      received += moduleReceives(module.module, 1, 1);
      return received.endsWith(kLastQuery);
    }, kSlowMs));
  }
  // Types `text` into the send bar with the settings given, sends it and returns what the module received.
  QByteArray typeAndSend(const QString& text, int format, int checksum, int suffix, int expectedSize) {
    Script_Send_Item* bar = console()->sendBar();
    dataInput(bar)->clearEditText();
    chooseSettings(bar, format, checksum, suffix);
    QTest::keyClicks(dataInput(bar), text);
    QTest::keyClick(dataInput(bar), Qt::Key_Return);
    return moduleReceives(module.module, expectedSize, kSlowMs);
  }

  PseudoTerminal module;
  QByteArray received;
};

QByteArray typedHex(const QByteArray& bytes) { return bytes.toHex(' ').toUpper(); }

TEST_F(ConsoleTools, TypedCommandsReachTheModuleWithTheirChecksumsAndLineEndings) {
  connectModule();
  const QByteArray nmea = QByteArray::fromStdString(nmea_sentence("PSTMGETPAR,1,63"));
  EXPECT_EQ(typeAndSend(QString::fromLatin1(nmea.left(nmea.indexOf('*') + 1)), dv_global::Ascii,
                        DataItem::ChecksumNMEA, 3, nmea.size() + 2),
            nmea + "\r\n");

  const QByteArray frame = QByteArray::fromHex("D300083E71200428FFFFFC");
  const uint32_t crc = LUMO_CRC24q(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
  const QByteArray framed = frame + char(crc >> 16) + char(crc >> 8) + char(crc);
  EXPECT_EQ(typeAndSend(QString::fromLatin1(typedHex(frame)), dv_global::Hex, DataItem::ChecksumRTCM3, 0,
                        framed.size()),
            framed);

  // The send bar has no RBX checksum: the command is typed whole.
  const QByteArray body = QByteArray::fromHex("06020100 01");
  const uint16_t sum = LUMO_Check_RBX(body.constData(), static_cast<unsigned>(body.size()));
  const QByteArray rbx = QByteArray::fromHex("B562") + body + char(sum >> 8) + char(sum & 0xFF);
  EXPECT_EQ(typeAndSend(QString::fromLatin1(typedHex(rbx)), dv_global::Hex, DataItem::ChecksumNone, 0, rbx.size()),
            rbx);

  EXPECT_EQ(typeAndSend(QStringLiteral("01000001 01000010 "), dv_global::Bin, DataItem::ChecksumNone, 2, 3), "AB\n");
  const QByteArray endings[] = {"", "\r", "\n", "\r\n", "\n\r"};
  for (int suffix = 0; suffix < 5; ++suffix) {
    EXPECT_EQ(typeAndSend(QStringLiteral("AT"), dv_global::Ascii, DataItem::ChecksumNone, suffix,
                          2 + endings[suffix].size()),
              "AT" + endings[suffix])
        << suffix;
  }
}

TEST_F(ConsoleTools, AScriptRunArrivesInOrderKeepingItsDelays) {
  connectModule();
  // The script sender is made when its action first shows it.
  for (QAction* show : console()->findChildren<QAction*>()) {
    if (show->text() == QLatin1String("Show Script Send Dialog")) show->setChecked(true);
  }
  auto* sender = console()->findChild<Script_Send_UI*>();
  ASSERT_NE(sender, nullptr);
  sender->findChild<QPushButton*>("deleteAllButton")->click();
  const std::pair<QByteArray, int> rows[] = {{"$PSTMHOT*49", 30}, {"$PSTMWARM*4C", 0}, {"$PSTMCOLD*52", 15}};
  for (const auto& [text, delayMs] : rows) {
    auto* item = new DataItem;
    item->SendData = text;
    item->Delay = delayMs;
    sender->addDataItem(item);
  }
  constexpr int kPasses = 2;
  constexpr int kPassPauseMs = 25;
  sender->findChild<QSpinBox*>("timesBox")->setValue(kPasses);
  sender->findChild<QSpinBox*>("delayBox")->setValue(kPassPauseMs);
  QElapsedTimer clock;
  QList<qint64> stamps;
  QObject::connect(console(), &DRAVO_COM::writeChanged, [&] { stamps << clock.elapsed(); });
  clock.start();
  sender->findChild<QPushButton*>("runButton")->click();
  ASSERT_TRUE(waitUntil([&] { return !sender->running(); }, kSlowMs));

  QByteArray expected;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (const auto& row : rows) expected += row.first + "\r\n";
  }
  EXPECT_EQ(moduleReceives(module.module, expected.size(), kSlowMs), expected);
  ASSERT_EQ(stamps.size(), 6);
  const int before[] = {30, 0, 15 + kPassPauseMs};  // the wait before the next row
  for (int i = 1; i < stamps.size(); ++i) EXPECT_GE(stamps[i] - stamps[i - 1], before[(i - 1) % 3]) << i;
}

// ---- Statistics: the test's own reading of the captures.

// The kind of a sentence as the statistics count it, built from the sentence's fields.
QString statisticsKind(const QByteArray& sentence) {
  const QList<QByteArray> fields = sentence.split(',');
  QString kind = QString::fromLatin1(fields.first());
  const QList<QByteArray> last = fields.last().split('*');
  const QByteArray identifier = fields.size() % 2 == 1 && last.size() == 2 ? last.first() : "0";
  if (kind.contains("GSV")) {
    kind += '|' + QString::fromLatin1(fields.value(1)) + '|' + QString::fromLatin1(fields.value(2)) + '|' +
            identifier;
  } else if (kind.contains("GSA")) {
    kind += '|' + identifier;
  }
  return kind;
}

QMap<QString, int> sentenceKinds(const QByteArray& capture) {
  QMap<QString, int> kinds;
  for (const QByteArray& line : capture.split('\n')) {
    if (line.startsWith('$') && line.contains('*')) ++kinds[statisticsKind(line.trimmed())];
  }
  return kinds;
}

QMap<QString, int> rtcmKinds(const QByteArray& capture) {
  QMap<QString, int> kinds;
  const auto* data = reinterpret_cast<const uint8_t*>(capture.constData());
  for (int at = 0; at + 6 <= capture.size();) {
    const int end = at + ((data[at + 1] & 0x03) << 8 | data[at + 2]) + 6;
    if (data[at] != 0xD3 || end > capture.size() ||
        LUMO_CRC24q(data + at, end - at - 3) != (uint32_t(data[end - 3]) << 16 | data[end - 2] << 8 | data[end - 1])) {
      ++at;
      continue;
    }
    ++kinds[QString::number(data[at + 3] << 4 | data[at + 4] >> 4)];
    at = end;
  }
  return kinds;
}

class ConsoleStatistics : public DispatchTest {
 protected:
  QMsgStatisticsModel* model() const { return console()->statistics()->model(); }
  QMap<QString, int> shownKinds(int protocol) const {
    QMap<QString, int> kinds;
    for (int row = 0; row < model()->rowCount(); ++row) {
      const MsgStatisticsItem& item = model()->row(row);
      if (item.protocol != protocol) continue;
      const QString kind = protocol == dv_global::NMEA ? statisticsKind(item.data.trimmed()) : item.type;
      EXPECT_FALSE(kinds.contains(kind)) << kind.toStdString() << " has two rows";
      kinds[kind] = static_cast<int>(item.count);
    }
    return kinds;
  }
  static int total(const QMap<QString, int>& kinds) { return std::accumulate(kinds.begin(), kinds.end(), 0); }
};

TEST_F(ConsoleStatistics, OneRowPerKindCountsEveryFrameOfTheCaptures) {
  const QByteArray f9t = SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log"));
  const QMap<QString, int> frames = rtcmKinds(f9t);
  ASSERT_FALSE(frames.isEmpty());
  play(f9t);
  ASSERT_TRUE(rowsDelivered(total(frames)));
  EXPECT_EQ(shownKinds(dv_global::RTCM3), frames);

  console()->clearAll();
  EXPECT_EQ(model()->rowCount(), 0);
  const QByteArray f9p = SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log"));
  const QMap<QString, int> sentences = sentenceKinds(f9p);
  ASSERT_GT(sentences.size(), 10);
  play(f9p);
  ASSERT_TRUE(rowsDelivered(total(frames) + total(sentences)));
  EXPECT_EQ(shownKinds(dv_global::NMEA), sentences);
  EXPECT_EQ(model()->row(0).index, 0);

  console()->statistics()->copyAll();
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  EXPECT_EQ(lines.first(), "Index\tTime\tProtocol\tMsgType\tDisplayData\tNumber\tDelay");
  EXPECT_EQ(lines.size(), model()->rowCount() + 2);  // the header, the rows and the empty rest after the last end
  EXPECT_TRUE(lines.at(1).startsWith("0\t")) << lines.at(1).toStdString();

  action("actionDavovo")->trigger();
  console()->findChild<QTabWidget*>()->setCurrentWidget(console()->statistics());
  console()->parentWidget()->resize(1100, 600);
  QTreeView* tree = console()->statistics()->statisticsTree();
  for (int column = 0; column < model()->columnCount(); ++column) tree->resizeColumnToContents(column);
  EXPECT_TRUE(saveScreen(console()->parentWidget(), "message-statistics-f9p"));
}

}  // namespace
