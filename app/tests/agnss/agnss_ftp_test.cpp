// Ephemeris files from a real FTP server on 127.0.0.1, configured only through the [AGNSS] settings, and the
// ways a fetch fails: with the server's own error, a lying or endless server, or a stalled one.
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QRadioButton>
#include <QTimer>

#include "agnss_eph_ag33xx.h"
#include "agnss_eph_hd.h"
#include "agnss_fixture.h"
#include "ftp_reply_lines.h"
#include "private_data.h"

namespace {

using namespace dv::test;

QByteArray fetched(const QString& name) {
  QFile file(agnssFolder() + "/" + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FtpFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(agnssFolder());
    for (const QString& name : QDir(agnssFolder()).entryList(QDir::Files)) QFile::remove(agnssFolder() + "/" + name);
  }
  void TearDown() override {
    // Nothing the tests logged may hold the password.
    for (const QString& message : capture.messages) {
      EXPECT_FALSE(message.contains(QLatin1String(kFtpPassword))) << message.toStdString();
    }
  }

  SettingsFolder settings{"HX2T(BS)", dv::module_Info(31)};
  MessageCapture capture;
};

TEST_F(FtpFetchTest, TheEpoFilesOfAllSystemsArriveWholeAndAreNamedToTheHelper) {
  FtpServer server(kEpoOffline);
  ASSERT_NE(server.port, 0);
  pointAt("127.0.0.1", server.port);
  AGNSS_EPH_AG33XX page(nullptr, false);
  EXPECT_FALSE(page.fetchEphemeris());
  QStringList paths;
  for (const QString& name : kEpoOffline) {
    EXPECT_EQ(fetched(name), FtpServer::content(name)) << name.toStdString();
    paths << agnssFolder() + "/" + name;
    EXPECT_EQ(modeOf(paths.back()), 0600u) << name.toStdString();
  }
  EXPECT_EQ(QDir(agnssFolder()).entryList(QDir::Files).size(), kEpoOffline.size());
  EXPECT_EQ(page.ephemerisArguments(), QStringList{"-f" + paths.join(',')});
}

TEST_F(FtpFetchTest, TheHdFilesComeFromTheirFolders) {
  FtpServer server({"ephemeris/HD_GPS.hdb", "ephemeris/LTEPH/LTEPH_GPS_4h_1-2.rtcm"});
  ASSERT_NE(server.port, 0);
  pointAt("127.0.0.1", server.port);
  settings.setModel("HX10T(AA)", dv::module_Info(49));
  {
    AGNSS_EPH_HD online(nullptr, true);
    online.findChild<QRadioButton*>("radioButton_GPS")->setChecked(true);
    EXPECT_FALSE(online.fetchEphemeris());
    EXPECT_EQ(fetched("HD_GPS.hdb"), FtpServer::content("ephemeris/HD_GPS.hdb"));
    EXPECT_EQ(online.ephemerisArguments(), QStringList{"-f" + agnssFolder() + "/HD_GPS.hdb"});
  }
  AGNSS_EPH_HD offline(nullptr, false);
  offline.findChild<QRadioButton*>("radioButton_GPS")->setChecked(true);
  offline.findChild<QComboBox*>("comboBox_day")->setCurrentIndex(1);
  EXPECT_FALSE(offline.fetchEphemeris());
  EXPECT_EQ(fetched("LTEPH_GPS_4h_1-2.rtcm"), FtpServer::content("ephemeris/LTEPH/LTEPH_GPS_4h_1-2.rtcm"));
  EXPECT_EQ(offline.ephemerisArguments(), (QStringList{"-f" + agnssFolder() + "/LTEPH_GPS_4h_1-2.rtcm", "-c"}));
}

TEST_F(FtpFetchTest, EveryFailureFailsTheFetchAndNamesOnlyTheErrorAndThePath) {
  FtpServer server({"EPO_GR_3_1.DAT", "EPO_GAL_3.DAT"});  // the second of the three is missing
  ASSERT_NE(server.port, 0);
  StalledServer stalled;
  constexpr qint64 kLimit = 256 * 1024;
  // Only the server that never answers meets the stall limit; every other fetch has the program's own limit and
  // must end by its own failure, however long a loaded machine takes for it.
  constexpr int kStallMs = 500;
  const char* const kStalled = "OperationCanceledError";
  LyingFtpServer shortTransfer(100000, 50000), endless(-1, 16 * kLimit), tooLarge(400 * 1024 * 1024, kLimit);
  const struct {
    const char* legend;
    QString host;
    int port;
    QString password;
    int timeoutMs;
    const char* logged;  // in the message of the failure
  } cases[] = {
      {"missing remote file", "127.0.0.1", server.port, kFtpPassword, kDefaultFtpTimeoutMs, "ContentNotFoundError"},
      {"login refused", "127.0.0.1", server.port, "wrong password", kDefaultFtpTimeoutMs,
       "AuthenticationRequiredError"},
      {"no host set", "", 21, kFtpPassword, kDefaultFtpTimeoutMs, "Cannot get ./EPO_GR_3_1.DAT"},
      {"unknown host", "no-such-host.invalid", 21, kFtpPassword, kDefaultFtpTimeoutMs, "Cannot get ./EPO_GR_3_1.DAT"},
      {"server that never answers", "127.0.0.1", stalled.port(), kFtpPassword, kStallMs, kStalled},
      {"half the announced file, then complete", "127.0.0.1", shortTransfer.port(), kFtpPassword,
       kDefaultFtpTimeoutMs, "Cannot get ./EPO_GR_3_1.DAT: 50000 bytes arrived of the 100000 announced"},
      {"no size and no end", "127.0.0.1", endless.port(), kFtpPassword, kDefaultFtpTimeoutMs,
       "Cannot get ./EPO_GR_3_1.DAT: the file is larger than the limit of 262144 bytes"},
      {"a size beyond the limit", "127.0.0.1", tooLarge.port(), kFtpPassword, kDefaultFtpTimeoutMs,
       "Cannot get ./EPO_GR_3_1.DAT: the file is larger than the limit of 262144 bytes"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    SetUp();
    capture.messages.clear();
    pointAt(row.host, row.port, row.password, row.timeoutMs, kLimit);
    AGNSS_EPH_AG33XX page(nullptr, false);
    EXPECT_TRUE(page.fetchEphemeris());
    const QString said = capture.messages.join('\n');
    EXPECT_TRUE(said.contains(row.logged)) << said.toStdString();
    if (row.timeoutMs != kStallMs) {
      EXPECT_FALSE(said.contains(kStalled)) << said.toStdString();
    }
    for (const QString& message : capture.messages) {
      EXPECT_FALSE(message.contains(QLatin1String(kFtpPassword))) << message.toStdString();
    }
    // Nothing of the failed file stays, not even in part: only whole files are there.
    for (const QString& name : QDir(agnssFolder()).entryList(QDir::Files)) {
      EXPECT_EQ(fetched(name), FtpServer::content(name)) << name.toStdString();
    }
  }
  // The connection to the server that never answered is closed, not left to the server.
  EXPECT_EQ(stalled.accepted, 1);
  EXPECT_TRUE(waitFor([&] { return stalled.closed == stalled.accepted; }));
  // The missing file: the first stays written, the third is never asked for.
  SetUp();
  pointAt("127.0.0.1", server.port);
  AGNSS_EPH_AG33XX page(nullptr, false);
  EXPECT_TRUE(page.fetchEphemeris());
  EXPECT_EQ(fetched("EPO_GR_3_1.DAT"), FtpServer::content("EPO_GR_3_1.DAT"));
  EXPECT_FALSE(QFile::exists(agnssFolder() + "/EPO_GAL_3.DAT"));
}

TEST_F(FtpFetchTest, AFileThatCannotBeWrittenFailsTheFetch) {
  FtpServer server(kEpoOffline);
  ASSERT_NE(server.port, 0);
  pointAt("127.0.0.1", server.port);
  const QString blocked = agnssFolder() + "/EPO_BDS_3.DAT";
  ASSERT_TRUE(QDir().mkpath(blocked));  // a folder where the file should go
  AGNSS_EPH_AG33XX page(nullptr, false);
  EXPECT_TRUE(page.fetchEphemeris());
  QDir(blocked).removeRecursively();
  EXPECT_FALSE(QFile::exists(agnssFolder() + "/EPO_GAL_3.DAT"));
}

TEST(FtpManager, AStallLimitOfZeroOrLessIsTheDefault) {
  const QTemporaryDir folder;
  const struct {
    int configured;
    int applied;
  } cases[] = {{0, kDefaultFtpTimeoutMs}, {-5, kDefaultFtpTimeoutMs}, {500, 500}};
  for (const auto& row : cases) {
    FTP_Manager ftp;
    FtpEndpoint endpoint;
    endpoint.timeoutMs = row.configured;
    ftp.setEndpoint(endpoint);
    QNetworkReply* reply = ftp.download("./x", folder.filePath("x"));
    const QTimer* watchdog = reply->findChild<QTimer*>();
    ASSERT_NE(watchdog, nullptr);
    EXPECT_TRUE(watchdog->isActive()) << row.configured;
    EXPECT_EQ(watchdog->interval(), row.applied) << row.configured;
  }
}

TEST(FtpReplyLines, ReadsRepliesOfOneAndOfSeveralLinesAndRefusesWhatIsNoReply) {
  const struct {
    const char* legend;
    QByteArray bytes;
    QList<int> codes;
    bool wellFormed;
  } cases[] = {
      {"one line each, one end without CR", "220 ready\r\n331 password\n230", {220, 331}, true},
      {"several lines, those between looking like replies of other codes",
       "230-Welcome\r\n220 inside\r\n 230 indented\r\n230-still\r\n230 in\r\n200 ok\r\n", {230, 200}, true},
      {"not a reply", "HTTP/1.0 200 OK\r\n", {}, false},
      {"a code without its separator", "220x\r\n", {}, false},
      {"a line without end, too long", "220 " + QByteArray(kLongestFtpReplyLine, 'a'), {}, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    FtpReplyLines lines;
    QList<FtpReplyLine> replies;
    bool wellFormed = true;
    // In pieces of three bytes, as a server's replies may come.
    for (int at = 0; at < row.bytes.size() && wellFormed; at += 3) wellFormed = lines.take(row.bytes.mid(at, 3), &replies);
    EXPECT_EQ(wellFormed, row.wellFormed);
    QList<int> codes;
    for (const FtpReplyLine& reply : replies) codes << reply.code;
    EXPECT_EQ(codes, row.codes);
  }
  EXPECT_EQ(ftpPassivePort(227, "Entering Passive Mode (127,0,0,1,195,80)"), 195 * 256 + 80);
  EXPECT_EQ(ftpPassivePort(227, "Entering Passive Mode (127,0,0,1,300,80)"), 0);
  EXPECT_EQ(ftpPassivePort(229, "Entering Extended Passive Mode (|||50000|)"), 50000);
  EXPECT_EQ(ftpPassivePort(229, "Entering Extended Passive Mode (|||70000|)"), 0);
  EXPECT_EQ(ftpAnnouncedBytes("Opening BINARY mode data connection for x (100000 bytes)"), 100000);
  EXPECT_EQ(ftpAnnouncedBytes("Opening data connection"), -1);
}

}  // namespace
