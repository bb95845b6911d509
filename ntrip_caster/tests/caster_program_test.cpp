// The built caster program against loopback sources and clients.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <climits>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "caster.h"
#include "caster_peers.h"
#include "options.h"

namespace {

using caster_test::CasterProgram;
using caster_test::CasterStart;
using caster_test::kPeerWaitMs;
using caster_test::mountRequest;
using caster_test::readUntil;
using caster_test::sourceLogin;
using caster_test::waitForClose;
using caster_test::writeAll;

QByteArray addressOf(const QTcpSocket& socket) {
  return "127.0.0.1:" + QByteArray::number(socket.localPort());
}

// The processor time a process has used so far, in seconds.
double processorSeconds(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // After the name in parentheses: state, then fields 4 on; user and system time are the 14th and 15th.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  constexpr int kUserTime = 11, kSystemTime = 12;
  return (fields.value(kUserTime).toDouble() + fields.value(kSystemTime).toDouble()) / ::sysconf(_SC_CLK_TCK);
}

constexpr unsigned long kIdleCheckMs = 1000;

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

  // The verdict does not depend on the machine's load. The source keeps at most kWindow ahead of what the
  // reading client has received, however the machine schedules the three processes, so the caster never holds
  // more than that for the reader: a quarter of what it allows. The client that stopped reading falls behind by
  // every byte sent once the kernel's buffers for it are full, so the stream goes on until the caster drops it,
  // and one more window after that to show that the reader is kept. It is bounded by kMostSent, far more than
  // the kernel buffers for one connection, for a caster that never drops; and no step waits longer than
  // kPeerWaitMs for the reader to receive.
  constexpr int kChunk = 64 * 1024;
  constexpr qint64 kWindow = caster::kMaxClientBacklog / 4;
  constexpr qint64 kMostSent = 48 * 1024 * 1024;
  const QByteArray chunk = pattern(kChunk, 3);
  const QByteArray stuckDropped = "Client too slow " + addressOf(stuck);
  qint64 sent = 0;
  qint64 sentAtDrop = -1;
  QElapsedTimer sinceReceived;
  sinceReceived.start();
  while (reader.state() == QAbstractSocket::ConnectedState && !sinceReceived.hasExpired(kPeerWaitMs)) {
    if (sentAtDrop < 0 && caster.log().contains(stuckDropped)) sentAtDrop = sent;
    const bool allSent = sentAtDrop >= 0 ? sent >= sentAtDrop + kWindow : sent >= kMostSent;
    if (allSent && readerBytes.size() == sent) break;
    if (!allSent && sent + kChunk - readerBytes.size() <= kWindow) {
      source.write(chunk);
      sent += kChunk;
    }
    source.waitForBytesWritten(0);
    reader.waitForReadyRead(10);
    const QByteArray more = reader.readAll();
    if (more.isEmpty()) continue;
    readerBytes += more;
    sinceReceived.restart();
  }
  ASSERT_GE(sentAtDrop, 0) << "not dropped after " << sent << " bytes";
  // Every byte, in order: the stream is the one chunk again and again.
  ASSERT_EQ(readerBytes.size(), sent);
  for (int at = 0; at < sent; at += kChunk) {
    ASSERT_EQ(std::memcmp(readerBytes.constData() + at, chunk.constData(), kChunk), 0) << "at " << at;
  }
  EXPECT_TRUE(caster.waitForLog("Client disconnect " + addressOf(stuck)));
  EXPECT_FALSE(caster.log().contains("Client disconnect " + addressOf(reader)));
}

TEST(CasterProgram, TakesItsPasswordFromTheEnvironmentAndWipesIt) {
  CasterStart start = caster_test::withAccount("admin", "s3cret");
  start.passwordInEnvironment = true;
  CasterProgram caster(start);
  QTcpSocket source;
  QByteArray reply;
  ASSERT_TRUE(caster.open(source, sourceLogin("s3cret", "M1"), reply));
  EXPECT_EQ(reply, "ICY 200 OK\r\n");
  // No other user reads it from the process: not from its command line, nor from its environment.
  for (const char* part : {"cmdline", "environ"}) {
    QFile file(QString("/proc/%1/%2").arg(caster.process.processId()).arg(part));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << part;
    EXPECT_FALSE(file.readAll().contains("s3cret")) << part;
  }
}

TEST(CasterProgram, TurnsAwayConnectionsBeyondItsLimit) {
  CasterStart start;
  start.moreOptions = QStringList{"-maxconn", "3"};
  CasterProgram caster(start);
  QTcpSocket source, first, second, extra, later;
  QByteArray sourceReply, firstBytes, secondBytes, extraBytes, laterBytes;
  ASSERT_TRUE(caster.open(source, sourceLogin("804719", "M"), sourceReply));
  ASSERT_TRUE(caster.open(first, mountRequest("M", "admin:804719"), firstBytes));
  ASSERT_TRUE(caster.open(second, mountRequest("M", "admin:804719"), secondBytes));
  EXPECT_EQ(secondBytes, "ICY 200 OK\r\n");

  // One more is answered at once and closed.
  extra.connectToHost(QHostAddress::LocalHost, caster.port);
  ASSERT_TRUE(extra.waitForConnected(kPeerWaitMs));
  EXPECT_TRUE(waitForClose(extra, extraBytes));
  EXPECT_EQ(extraBytes, "HTTP/1.0 503 Service Unavailable\r\n\r\n");
  EXPECT_TRUE(caster.waitForLog("Connection limit 3 reached"));

  // A client leaves: there is room again, and the others go on.
  const QByteArray firstAddress = addressOf(first);
  first.disconnectFromHost();
  ASSERT_TRUE(caster.waitForLog("Client disconnect " + firstAddress));
  ASSERT_TRUE(caster.open(later, mountRequest("M", "admin:804719"), laterBytes));
  EXPECT_EQ(laterBytes, "ICY 200 OK\r\n");
  ASSERT_TRUE(writeAll(source, "still here"));
  EXPECT_TRUE(readUntil(second, secondBytes, [&] { return secondBytes.endsWith("still here"); }));
}

// The sockets a process holds open.
int openSockets(qint64 pid) {
  constexpr char kSocketLink[] = "socket:";
  const QString folder = QString("/proc/%1/fd").arg(pid);
  int count = 0;
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[PATH_MAX] = {};
    const QByteArray path = QFile::encodeName(folder + '/' + name);
    if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
        std::strncmp(target, kSocketLink, sizeof kSocketLink - 1) == 0) {
      ++count;
    }
  }
  return count;
}

// The test holds its idle connections itself, and the caster it starts inherits its limits: a soft limit of open
// files below what they need (1024 is common, some sessions start lower) is raised within the hard one.
void allowDescriptors(rlim_t count) {
  constexpr rlim_t kOwnDescriptors = 64;  // the test's own files, pipes and sockets
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlim_t wanted = count + kOwnDescriptors;
  if (limit.rlim_cur >= wanted) return;
  ASSERT_GE(limit.rlim_max, wanted) << "the hard limit of open files is too low for this test";
  limit.rlim_cur = wanted;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
}

TEST(CasterProgram, IdleConnectionsLeaveRoomForSourcesAndClients) {
  // More idle connections than the default limit of sources and clients; each connects and says nothing.
  constexpr int kIdle = 300;
  allowDescriptors(kIdle);
  CasterProgram caster;
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress::LocalHost, caster.port);
    ASSERT_TRUE(idle.back()->waitForConnected(kPeerWaitMs)) << i;
  }
  EXPECT_TRUE(caster.waitForLog("Waiting connection limit " +
                                QByteArray::number(caster::pendingBudget(caster::kDefaultMaxConnections)) +
                                " reached"));

  QTcpSocket source, client;
  QByteArray sourceReply, clientBytes;
  ASSERT_TRUE(caster.open(source, sourceLogin("804719", "M"), sourceReply));
  EXPECT_EQ(sourceReply, "ICY 200 OK\r\n");
  ASSERT_TRUE(caster.open(client, mountRequest("M", "admin:804719"), clientBytes));
  EXPECT_EQ(clientBytes, "ICY 200 OK\r\n");
  ASSERT_TRUE(writeAll(source, "fresh bytes"));
  EXPECT_TRUE(readUntil(client, clientBytes, [&] { return clientBytes.endsWith("fresh bytes"); }));
  // The waiting ones never hold more than their own room: beside the listening socket, the source and the
  // client, the waiting connections and one just accepted before the oldest goes.
  constexpr int kListenerSourceClient = 3;
  constexpr int kJustAccepted = 1;
  EXPECT_LE(openSockets(caster.process.processId()),
            kListenerSourceClient + caster::pendingBudget(caster::kDefaultMaxConnections) + kJustAccepted);
}

TEST(CasterProgram, KeepsAcceptingAfterRunningOutOfDescriptors) {
  CasterStart start;
  start.descriptorLimit = 48;
  CasterProgram caster(start);
  // One request answered first: the sanitized build's checker needs a free descriptor to look at a type the
  // first time the caster's code meets it.
  QTcpSocket first;
  QByteArray firstReply;
  ASSERT_TRUE(caster.open(first, "GET / HTTP/1.0\r\n\r\n", firstReply));
  ASSERT_TRUE(waitForClose(first, firstReply));
  // Far more idle connections than the caster may hold; the kernel queues what it cannot accept.
  constexpr int kIdle = 100;
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress::LocalHost, caster.port);
  }
  ASSERT_TRUE(caster.waitForLog("Cannot accept connections: Too many open files"));
  // It waits for descriptors to come free instead of trying again and again.
  const double before = processorSeconds(caster.process.processId());
  QThread::msleep(kIdleCheckMs);
  EXPECT_LT(processorSeconds(caster.process.processId()) - before, kIdleCheckMs / 1000.0 / 4);
  for (const auto& socket : idle) socket->abort();

  // Once they are gone it answers again.
  QTcpSocket asker;
  QByteArray reply;
  ASSERT_TRUE(caster.open(asker, "GET / HTTP/1.0\r\n\r\n", reply));
  EXPECT_TRUE(reply.startsWith("SOURCETABLE 200 OK\r\n")) << reply.constData();
}

TEST(CasterProgram, ClosesARequestThatNeverCompletes) {
  CasterProgram caster;
  QTcpSocket slow;
  slow.connectToHost(QHostAddress::LocalHost, caster.port);
  ASSERT_TRUE(slow.waitForConnected(kPeerWaitMs));
  slow.write("GET /M HTTP/1.0\r\n");
  QByteArray received;
  EXPECT_TRUE(waitForClose(slow, received, caster::kRequestTimeoutMs + kPeerWaitMs));
  EXPECT_TRUE(received.isEmpty());
  EXPECT_TRUE(caster.waitForLog("Request timed out"));
}

TEST(CasterProgram, EndsWithTheProcessThatStartedIt) {
  // The shell ends when the test closes its input, which waits until the caster listens: by then the caster has
  // tied its end to its parent's, however slowly the machine started it.
  QProcess shell;
  shell.start("/bin/sh", {"-c", "\"$0\" -host 127.0.0.1 -port \"$1\" -u a -p b & echo $!; read -r line",
                          NTRIP_CASTER_PROGRAM, QString::number(caster_test::freePort())});
  QByteArray log;
  ASSERT_TRUE(caster_test::waitForLogOf(shell, log, "Caster listening")) << log.constData();
  shell.closeWriteChannel();
  ASSERT_TRUE(shell.waitForFinished(kPeerWaitMs));
  const pid_t child = shell.readAllStandardOutput().trimmed().toInt();
  ASSERT_GT(child, 0);
  QElapsedTimer elapsed;
  elapsed.start();
  while (::kill(child, 0) == 0 && !elapsed.hasExpired(kPeerWaitMs)) QThread::msleep(20);
  EXPECT_NE(::kill(child, 0), 0);
}

}  // namespace
