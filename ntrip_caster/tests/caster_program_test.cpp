// The built caster program against loopback sources and clients.
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "caster_peers.h"

namespace {

using caster_test::CasterProgram;
using caster_test::kPeerWaitMs;
using caster_test::mountRequest;
using caster_test::readUntil;
using caster_test::sourceLogin;
using caster_test::waitForClose;
using caster_test::writeAll;

QByteArray addressOf(const QTcpSocket& socket) {
  return "127.0.0.1:" + QByteArray::number(socket.localPort());
}

QByteArray pattern(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xff);
  return bytes;
}

TEST(CasterProgram, AnswersItsVersionWithoutOptions) {
  QProcess process;
  process.start(NTRIP_CASTER_PROGRAM, QStringList());
  ASSERT_TRUE(process.waitForStarted(kPeerWaitMs));
  process.write("ver\n");
  ASSERT_TRUE(process.waitForFinished(kPeerWaitMs));
  EXPECT_EQ(process.readAllStandardOutput(), "ntrip_caster 1.0.0\n");
  EXPECT_EQ(process.exitCode(), 0);
}

TEST(CasterProgram, RelaysASourceToItsClientsAndLogsWhoComesAndGoes) {
  CasterProgram caster("admin", "s3cret");
  QTcpSocket source, first, second;
  QByteArray sourceReply, firstBytes, secondBytes;
  ASSERT_TRUE(caster.open(source, sourceLogin("s3cret", "M1"), sourceReply));
  EXPECT_EQ(sourceReply, "ICY 200 OK\r\n");
  ASSERT_TRUE(caster.waitForLog("Add a mount point M1 " + addressOf(source) + "\r\n"));
  ASSERT_TRUE(caster.open(first, mountRequest("M1", "admin:s3cret"), firstBytes));
  ASSERT_TRUE(caster.open(second, mountRequest("M1", "admin:s3cret"), secondBytes));
  ASSERT_TRUE(caster.waitForLog("Add a NTRIP Client M1 " + addressOf(second)));

  const QByteArray stream = pattern(300000, 1);
  for (int offset = 0; offset < stream.size(); offset += 7000) ASSERT_TRUE(writeAll(source, stream.mid(offset, 7000)));
  const QByteArray expected = "ICY 200 OK\r\n" + stream;
  EXPECT_TRUE(readUntil(first, firstBytes, [&] { return firstBytes.size() >= expected.size(); }));
  EXPECT_TRUE(readUntil(second, secondBytes, [&] { return secondBytes.size() >= expected.size(); }));
  EXPECT_TRUE(firstBytes == expected);
  EXPECT_TRUE(secondBytes == expected);

  const QByteArray firstAddress = addressOf(first);
  first.disconnectFromHost();
  EXPECT_TRUE(caster.waitForLog("Client disconnect " + firstAddress + "\r\n"));
  const QByteArray sourceAddress = addressOf(source);
  const QByteArray secondAddress = addressOf(second);
  source.disconnectFromHost();
  EXPECT_TRUE(caster.waitForLog("Server disconnect " + sourceAddress + "\r\n"));
  // The mount point is gone, and with it the client still reading it.
  EXPECT_TRUE(waitForClose(second, secondBytes));
  EXPECT_TRUE(caster.waitForLog("Client disconnect " + secondAddress + "\r\n"));
  EXPECT_FALSE(caster.log().contains("s3cret"));
  const QRegularExpression grammar(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} - \w+ - .*\r$)");
  for (const QByteArray& line : caster.log().split('\n')) {
    if (line.isEmpty()) continue;
    EXPECT_TRUE(grammar.match(QString::fromUtf8(line)).hasMatch()) << line.constData();
  }
}

TEST(CasterProgram, AnswersRefusedRequestsAndKeepsTheOpenMount) {
  CasterProgram caster("admin", "s3cret");
  QTcpSocket source, reader;
  QByteArray sourceReply, readerBytes;
  ASSERT_TRUE(caster.open(source, sourceLogin("s3cret", "M1"), sourceReply));
  ASSERT_TRUE(caster.open(reader, mountRequest("M1", "admin:s3cret"), readerBytes));

  struct Case {
    const char* name;
    QByteArray request;
    QByteArray reply;  // the whole answer up to the close
  };
  const QByteArray table = "STR;M1;M1;RTCM 3;;0;;;;0.00;0.00;0;0;DRAVO;none;B;N;0;\r\nENDSOURCETABLE\r\n";
  const QByteArray tableReply = "SOURCETABLE 200 OK\r\nServer: NTRIP DRAVO caster\r\nContent-Type: text/plain\r\n"
                                "Content-Length: " + QByteArray::number(table.size()) + "\r\n\r\n" + table;
  const Case cases[] = {
      {"wrong source password", sourceLogin("wrong", "M2"), "ERROR - Bad Password\r\n"},
      {"second source", sourceLogin("s3cret", "M1"), "ERROR - Mount Point Taken or Invalid\r\n"},
      {"wrong user", mountRequest("M1", "guest:s3cret"), "HTTP/1.0 401 Unauthorized\r\n\r\n"},
      {"wrong password", mountRequest("M1", "admin:other"), "HTTP/1.0 401 Unauthorized\r\n\r\n"},
      {"no credentials", "GET /M1 HTTP/1.0\r\n\r\n", "HTTP/1.0 401 Unauthorized\r\n\r\n"},
      {"unknown mount", mountRequest("M9", "admin:s3cret"), tableReply},
      {"source table", "GET / HTTP/1.0\r\n\r\n", tableReply},
      {"malformed", "HELLO\r\n\r\n", "HTTP/1.0 400 Bad Request\r\n\r\n"},
      {"header too long", "GET /M1 HTTP/1.0\r\nX: " + QByteArray(9000, 'a'), "HTTP/1.0 400 Bad Request\r\n\r\n"},
  };
  for (const Case& c : cases) {
    QTcpSocket peer;
    QByteArray reply;
    ASSERT_TRUE(caster.open(peer, c.request, reply)) << c.name;
    EXPECT_TRUE(waitForClose(peer, reply)) << c.name;
    EXPECT_EQ(reply, c.reply) << c.name;
  }
  // The refused source sent nothing through; the open mount still relays.
  ASSERT_TRUE(writeAll(source, "still here"));
  EXPECT_TRUE(readUntil(reader, readerBytes, [&] { return readerBytes.endsWith("still here"); }));
  EXPECT_EQ(readerBytes, "ICY 200 OK\r\nstill here");
  EXPECT_FALSE(caster.log().contains("s3cret"));
  EXPECT_FALSE(caster.log().contains("other"));
}

TEST(CasterProgram, DropsAClientThatStopsReadingAndKeepsTheOthers) {
  CasterProgram caster;
  QTcpSocket source, stuck, reader;
  QByteArray sourceReply, stuckBytes, readerBytes;
  ASSERT_TRUE(caster.open(source, sourceLogin("804719", "M"), sourceReply));
  ASSERT_TRUE(caster.open(stuck, mountRequest("M", "admin:804719"), stuckBytes));
  ASSERT_TRUE(caster.open(reader, mountRequest("M", "admin:804719"), readerBytes));
  readerBytes.remove(0, readerBytes.indexOf('\n') + 1);

  // Far more than the kernel's buffers hold for the client that never reads.
  constexpr int kTotal = 48 * 1024 * 1024;
  constexpr int kChunk = 64 * 1024;
  const QByteArray chunk = pattern(kChunk, 3);
  qint64 sent = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  while ((sent < kTotal || readerBytes.size() < sent) && !elapsed.hasExpired(60000)) {
    if (sent < kTotal && source.bytesToWrite() < 4 * kChunk) {
      source.write(chunk);
      sent += kChunk;
    }
    source.waitForBytesWritten(0);
    reader.waitForReadyRead(1);
    readerBytes += reader.readAll();
  }
  ASSERT_EQ(readerBytes.size(), kTotal);
  EXPECT_TRUE(readerBytes.left(kChunk) == chunk && readerBytes.right(kChunk) == chunk);
  EXPECT_TRUE(caster.waitForLog("Client too slow " + addressOf(stuck)));
  EXPECT_TRUE(caster.waitForLog("Client disconnect " + addressOf(stuck)));
  EXPECT_FALSE(caster.log().contains("Client disconnect " + addressOf(reader)));
}

TEST(CasterProgram, ClosesARequestThatNeverCompletes) {
  CasterProgram caster;
  QTcpSocket slow;
  slow.connectToHost(QHostAddress::LocalHost, caster.port);
  ASSERT_TRUE(slow.waitForConnected(kPeerWaitMs));
  slow.write("GET /M HTTP/1.0\r\n");
  QByteArray received;
  EXPECT_TRUE(waitForClose(slow, received, 15000));
  EXPECT_TRUE(received.isEmpty());
  EXPECT_TRUE(caster.waitForLog("Request timed out"));
}

TEST(CasterProgram, EndsWithTheProcessThatStartedIt) {
  QProcess shell;
  shell.start("/bin/sh", {"-c", "\"$0\" -host 127.0.0.1 -port \"$1\" -u a -p b & echo $!; sleep 0.5",
                          NTRIP_CASTER_PROGRAM, QString::number(caster_test::freePort())});
  ASSERT_TRUE(shell.waitForFinished(kPeerWaitMs));
  const pid_t child = shell.readAllStandardOutput().trimmed().toInt();
  ASSERT_GT(child, 0);
  QElapsedTimer elapsed;
  elapsed.start();
  while (::kill(child, 0) == 0 && !elapsed.hasExpired(kPeerWaitMs)) QThread::msleep(20);
  EXPECT_NE(::kill(child, 0), 0);
}

}  // namespace
