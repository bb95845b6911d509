#include "sim_receiver.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kQuietMs = 3000;  // no byte for this long: the stream has ended
constexpr int kEpochMs = 1000;
constexpr int kPacingSlackMs = 200;

const QByteArray kHeader = "# Name: test capture\r\n#\r\n";

QByteArray epoch(const char* time) {
  return QByteArray("$GNRMC,") + time + ",A,4552.65403,S,17030.00668,E,0.025,,120419,,,A,V*07\r\n" +
         "$GNGGA," + time + ",4552.65403,S,17030.00668,E,1,12,0.64,14.2,M,1.8,M,,*56\r\n" +
         "$GNGSA,A,3,13,16,21,15,10,29,27,20,,,,,1.05,0.64,0.83,1*03\r\n";
}

// What arrives on the port, with the time since the first byte at which each piece came.
struct Arrival {
  QByteArray bytes;
  QVector<QPair<qint64, int>> pieces;  // (ms since the first byte, offset of the piece)
  bool hungUp = false;
};

Arrival receive(int fd, int expected) {
  Arrival arrival;
  QElapsedTimer clock;
  pollfd wait{fd, POLLIN, 0};
  char chunk[4096];
  while (arrival.bytes.size() < expected && ::poll(&wait, 1, kQuietMs) > 0) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count <= 0) {
      arrival.hungUp = true;
      break;
    }
    if (!clock.isValid()) clock.start();
    arrival.pieces.append({clock.elapsed(), arrival.bytes.size()});
    arrival.bytes.append(chunk, static_cast<int>(count));
  }
  return arrival;
}

// The time at which the byte at `offset` arrived.
qint64 arrivedAt(const Arrival& arrival, int offset) {
  qint64 at = -1;
  for (const auto& piece : arrival.pieces) {
    if (piece.second <= offset) at = piece.first;
  }
  return at;
}

class SimReceiverTest : public ::testing::Test {
 protected:
  QString write(const char* name, const QByteArray& content) const {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
  }
  static int open(const SimReceiver& sim) {
    return ::open(sim.portName.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }

  QTemporaryDir folder;
};

TEST_F(SimReceiverTest, PlaysNmeaEpochByEpochWithoutItsHeaderAndEchoesNothing) {
  const QByteArray body = epoch("120000.00") + epoch("120001.00") + epoch("120002.00");
  SimReceiver sim(write("capture.nmea", kHeader + body));
  ASSERT_TRUE(sim.portName.startsWith("/dev/pts/")) << sim.portName.toStdString();
  const int port = open(sim);
  ASSERT_GE(port, 0);
  ASSERT_EQ(::write(port, "$PQUERY*00\r\n", 12), 12);

  const Arrival arrival = receive(port, body.size());
  EXPECT_EQ(arrival.bytes, body);  // in order, nothing of the header, the query not echoed
  const int second = epoch("120000.00").size();
  EXPECT_GE(arrivedAt(arrival, second), kEpochMs - kPacingSlackMs);
  EXPECT_GE(arrivedAt(arrival, 2 * second), 2 * kEpochMs - kPacingSlackMs);

  ::close(port);
  EXPECT_TRUE(sim.finished());  // the other side closed the port
  EXPECT_EQ(sim.exitCode(), 0);
}

TEST_F(SimReceiverTest, FastPlaysWithoutPacingAndCapturesWhatItIsSent) {
  // At the default steady rate (11520 bytes/s) this would take more than ten seconds.
  constexpr int kSize = 150000;
  QByteArray binary(kSize, Qt::Uninitialized);
  for (int i = 0; i < kSize; ++i) binary[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  const QString capture = folder.filePath("received.bin");
  SimReceiver sim(write("capture.bin", binary), {"--fast", "--capture", capture});
  const int port = open(sim);
  ASSERT_GE(port, 0);
  ASSERT_EQ(::write(port, "\xB5\x62\x0A\x04", 4), 4);

  QElapsedTimer clock;
  clock.start();
  const Arrival arrival = receive(port, kSize);
  EXPECT_EQ(arrival.bytes, binary);
  EXPECT_LT(clock.elapsed(), kSize * 1000LL / 11520 / 2);

  ::close(port);
  EXPECT_TRUE(sim.finished());
  QFile received(capture);
  ASSERT_TRUE(received.open(QIODevice::ReadOnly));
  EXPECT_EQ(received.readAll(), QByteArray("\xB5\x62\x0A\x04", 4));
}

TEST_F(SimReceiverTest, HangupClosesThePortAfterTheRecording) {
  const QByteArray body = epoch("235959.00");
  SimReceiver sim(write("short.nmea", body), {"--fast", "--hangup"});
  const int port = open(sim);
  ASSERT_GE(port, 0);
  const Arrival arrival = receive(port, body.size() + 1);
  EXPECT_EQ(arrival.bytes, body);
  EXPECT_TRUE(arrival.hungUp);
  ::close(port);
  EXPECT_TRUE(sim.finished());
  EXPECT_EQ(sim.exitCode(), 0);
}

TEST_F(SimReceiverTest, AnswersTheSentencesItsTableMatchesWithTheirChecksums) {
  const QString table = write("answers.txt",
                              "# comment\n\n"
                              "PRVLCFGFIXRATE,R => $PRVLCFGFIXRATE,R,500\n"
                              "PRVL(COLD|HOT) => $PRVL\\1,OK => $PRVLTXT,1,1,1,restart\n"
                              "PRVLCOLD => $PRVLCOLD,ERROR,1\n");
  SimReceiver sim(QString(), {"--answers", table});
  const int port = open(sim);
  ASSERT_GE(port, 0);
  // A wrong checksum, a sentence no row matches, a row's pattern only as a prefix: no answer. A sentence in
  // two pieces is answered once whole; the first matching row answers.
  const QByteArray sent = "$PRVLCFGFIXRATE,R*00\r\n$PRVLWARM*11\r\n$PRVLCFGFIXRATE,R,1*6C\r\n$PRVLCF";
  ASSERT_EQ(::write(port, sent.constData(), sent.size()), sent.size());
  const QByteArray rest = "GFIXRATE,R*71\r\n$PRVLCOLD*1C\r\n";
  ASSERT_EQ(::write(port, rest.constData(), rest.size()), rest.size());
  const QByteArray expected = "$PRVLCFGFIXRATE,R,500*68\r\n$PRVLCOLD,OK*34\r\n$PRVLTXT,1,1,1,restart*06\r\n";
  EXPECT_EQ(receive(port, expected.size()).bytes, expected);
  ::close(port);
  EXPECT_TRUE(sim.finished());
  EXPECT_EQ(sim.exitCode(), 0);
}

TEST_F(SimReceiverTest, AnswersFramedCommandsBetweenSentencesAndReportsABrokenCheck) {
  const QString table = write("answers.txt",
                              "PRVLCOLD => $PRVLCOLD,OK\n"
                              "RTCM3: (3E 70 20( [0-9A-F]{2}){9}) => \\1\n"
                              "RBX: 06 01 => 06 01 41 42\n"
                              "FUSION: 00 00 CA 32( [0-9A-F]{2})* => "
                              "00 00 CB 32 00 00 00 00 00 00 00 00 00 00 00 00 07\n");
  SimReceiver sim(QString(), {"--answers", table}, QProcess::SeparateChannels);
  const int port = open(sim);
  ASSERT_GE(port, 0);
  const QByteArray rccWrite = QByteArray::fromHex("D3000C3E702005034001226AF37BC084D4E7");
  const QByteArray rbxQuery = QByteArray::fromHex("445606010000071B");
  const QByteArray brokenRbx = QByteArray::fromHex("44560601000007E4");
  const QByteArray fusionReset = QByteArray::fromHex("2E3100002DCE7B390000CA32000000000400000000000000FF000000");
  // Frames among sentences, one split across two writes; a frame with a wrong check is not answered.
  const QByteArray sent = rccWrite + "$PRVLCOLD*1C\r\n" + brokenRbx + rbxQuery + fusionReset.left(10);
  ASSERT_EQ(::write(port, sent.constData(), sent.size()), sent.size());
  ASSERT_EQ(::write(port, fusionReset.constData() + 10, fusionReset.size() - 10), fusionReset.size() - 10);

  const QByteArray expected = rccWrite + "$PRVLCOLD,OK*34\r\n" + QByteArray::fromHex("44560601020041428CF5") +
                              QByteArray::fromHex("2E3100007CDDC0500000CB32000000000100000000000000 07");
  EXPECT_EQ(receive(port, expected.size()).bytes.toHex(' '), expected.toHex(' '));
  ::close(port);
  EXPECT_TRUE(sim.finished());
  const QByteArray errors = sim.process.readAllStandardError();
  EXPECT_TRUE(errors.contains("RBX frame with a wrong Fletcher-8, not answered: 44 56 06 01 00 00 07 E4"))
      << errors.constData();
  EXPECT_EQ(errors.count("wrong"), 1);
}

TEST_F(SimReceiverTest, RefusesAnAnswerTableWithoutReplies) {
  SimReceiver sim(QString(), {"--answers", write("bad.txt", "PRVLCOLD\n")});
  EXPECT_TRUE(sim.portName.isEmpty());
  EXPECT_TRUE(sim.finished());
  EXPECT_EQ(sim.exitCode(), 1);
}

TEST_F(SimReceiverTest, TerminationEndsItCleanlyBeforeAnyoneConnects) {
  SimReceiver sim(write("idle.bin", QByteArray(16, '\x55')));
  ASSERT_FALSE(sim.portName.isEmpty());
  EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
