// The client's cloud login against a loopback HTTPS stand-in for the service and the loopback caster it names,
// offscreen, with its settings, Config.ini and logs in a folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <memory>
#include <tuple>

#include "client_folder_test.h"
#include "cloud_service.h"
#include "dv_global.h"
#include "fake_caster.h"
#include "image_switch.h"
#include "modal_answer.h"
#include "ntrip_client.h"
#include "openssl_oracle.h"
#include "screens.h"
#include "ui_ntrip_client.h"
#include "wait_for.h"

namespace {

using ntrip_test::Answer;
using ntrip_test::CasterScript;
using ntrip_test::CloudScript;
using ntrip_test::FakeCaster;
using ntrip_test::FakeCloudService;
using ntrip_test::kLoginStepMs;
using ntrip_test::kModuleGga;

const QByteArray kAnswerKey = QByteArrayLiteral("e7f2d9a5c1b86034");
const QByteArray kAnswerIv = QByteArrayLiteral("8605173924608813");
const QByteArray kSdkKey = QByteArrayLiteral("Tm4Kq@Wv8xLr2Hcn");
const QByteArray kSdkIv = QByteArrayLiteral("HwnRbgTcxEyKmaDf");
const QByteArray kBootstrapAnswer = QByteArrayLiteral(R"({"code":200,"data":{"address":"%ADDRESS%"}})");
const QString kRule = QString(41, QLatin1Char('-'));

struct Account {
  QString mcc = QStringLiteral("460");
  QString deviceId = QStringLiteral("DEV-0001");
  QString licence = QStringLiteral("LIC-KEY");
  QByteArray user = "rover";
  QByteArray password = "s3cret";
  int sdkType = 2;
};

QByteArray sealedJson(const QByteArray& json, const QByteArray& key = kAnswerKey) {
  return ntrip_test::sealCbc(json, key, kAnswerIv).toBase64();
}

QByteArray casterJson(quint16 port, const Account& account) {
  return R"({"ntripUrl":"127.0.0.1","port":")" + QByteArray::number(port) + R"(","account":")" + account.user +
         R"(","password":")" + account.password + R"(","mountPoint":"MOUNT1","deviceId":")" +
         account.deviceId.toLatin1() + R"(","sdkType":)" + QByteArray::number(account.sdkType) + R"(,"ntripType":1})";
}

QByteArray authAnswer(const QByteArray& data) { return R"({"code":200,"data":")" + data + R"("})"; }

class CloudLoginTest : public ntrip_test::ClientFolderTest {
 protected:
  // The client, made after its `[Cloud]` settings are written.
  void makeClient(const QString& bootstrapUrl, const QList<QPair<QString, QString>>& more = {}) {
    {
      QSettings config(dv_global::instance()->configPath(), QSettings::IniFormat);
      config.setValue(QStringLiteral("Cloud/BootstrapUrl"), bootstrapUrl);
      config.setValue(QStringLiteral("Cloud/CaFile"), ntrip_test::testCertificates().trustedCert);
      for (const auto& setting : more) config.setValue(setting.first, setting.second);
    }
    client = std::make_unique<NTRIP_Client>();
    client->setReplyWait(kShortReplyWaitMs);
    form()->tabWidget->setCurrentIndex(NTRIP_Client::kCloudTab);
  }
  void logIn(const Account& account = Account()) {
    form()->lineEdit_MCC->setEditText(account.mcc);
    form()->lineEdit_DeviceID->setText(account.deviceId);
    form()->lineEdit_LisenceKey->setText(account.licence);
    pressSwitch();
  }
  // The lines appear in this order, the last of them perhaps a while after the switch was reset.
  void expectInOrder(const QStringList& lines) {
    const auto firstMissing = [&](const QString& text) {
      int from = 0;
      for (const QString& line : lines) {
        const int at = text.indexOf(line, from);
        if (at < 0) return line;
        from = at + line.size();
      }
      return QString();
    };
    QString text, missing;
    waitFor([&] { return (missing = firstMissing(text = pane())).isNull(); });
    EXPECT_TRUE(missing.isNull()) << missing.toStdString() << "\nin\n" << text.toStdString();
  }

  // How far a login has come: the service's requests over TLS, the caster's, the lines shown.
  auto loginSteps(const FakeCloudService& service, const FakeCaster& caster) {
    return std::make_tuple(service.requests().size(), caster.requests().size(), pane().size());
  }

  static constexpr int kShortReplyWaitMs = 2000;
};

TEST_F(CloudLoginTest, PlainRequestsGoToTheCasterTheServiceNames) {
  const Account account;
  CasterScript casterScript;
  casterScript.stream = QByteArray(300, '\xd3');
  FakeCaster caster(casterScript);
  FakeCloudService service({{200, kBootstrapAnswer}, {200, authAnswer(sealedJson(casterJson(caster.listeningPort(), account)))}});
  makeClient(service.address());
  QSignalSpy toModule(client.get(), &NTRIP_Client::send2Model);
  logIn(account);
  // Two requests to the service over TLS, then the caster: each step as slow as a loaded machine makes it.
  ASSERT_TRUE(waitForSteps([&] { return caster.streamsBegun() == 1 && toModule.count() > 0; },
                           [&] { return loginSteps(service, caster); }, kLoginStepMs))
      << pane().toStdString();

  const QList<ntrip_test::ServiceRequest> requests = service.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].path, FakeCloudService::kBootstrapPath);
  EXPECT_EQ(requests[0].body, R"({"mcc":"460","serviceName":"ylkd-npe","token":"XvP2aLw8Kd"})");
  EXPECT_TRUE(requests[0].headers.contains("Content-Type: application/json"));
  EXPECT_EQ(requests[1].path, FakeCloudService::kDeviceAuthPath);
  EXPECT_EQ(requests[1].body, R"({"deviceID":"DEV-0001","licenseKey":"LIC-KEY"})");
  EXPECT_EQ(caster.requests(), QList<QByteArray>{"GET /MOUNT1 HTTP/1.0\r\nUser-Agent: NTRIP DRAVO\r\nAccept: */*\r\n"
                                                 "Connection: close\r\nAuthorization: Basic cm92ZXI6czNjcmV0\r\n\r\n"});
  expectInOrder({kRule, QStringLiteral("BS1 success."), QStringLiteral("BS2 success."), QStringLiteral("Received (")});
  EXPECT_EQ(client->serviceRequestMode(), 2);
  EXPECT_TRUE(saveScreen(client.get(), QStringLiteral("ntrip_client_cloud")));
  client->SwitchStatusChanged(false);
  EXPECT_EQ(client->serviceRequestMode(), 0);
}

TEST_F(CloudLoginTest, SealedRequestsWhenTheServiceAsksForThem) {
  Account account;
  account.sdkType = 1;
  CasterScript casterScript;
  casterScript.user = account.deviceId.toLatin1();
  casterScript.openCredential = [](const QByteArray& sealed) { return ntrip_test::openCbc(sealed, kSdkKey, kSdkIv); };
  casterScript.endStream = false;
  FakeCaster caster(casterScript);
  FakeCloudService service({{200, kBootstrapAnswer}, {200, authAnswer(sealedJson(casterJson(caster.listeningPort(), account)))}});
  makeClient(service.address());
  client->updateGGA(kModuleGga);
  logIn(account);
  // Two requests to the service over TLS, the caster, then two reports, one per second: each step as slow as a
  // loaded machine makes it.
  QByteArray uploaded;
  const auto uploadedNow = [&] {
    uploaded.clear();
    for (const ntrip_test::Upload& upload : caster.uploads()) uploaded += upload.bytes;
    return uploaded;
  };
  ASSERT_TRUE(waitForSteps([&] { return uploadedNow().count("\r\n") >= 2; },
                           [&] { return std::make_tuple(loginSteps(service, caster), uploadedNow().size()); },
                           kLoginStepMs))
      << pane().toStdString();
  ASSERT_EQ(caster.streamsBegun(), 1);
  const QByteArray request = caster.requests().value(0);
  EXPECT_TRUE(request.startsWith("GET /MOUNT1 HTTP/1.0\r\nUser-Agent: ZIDEVUV\r\nAccept: */*\r\nConnection: close\r\n"
                                 "Encryption-Type: 1002\r\nAuth-Type: 1002\r\nFrequence:1\r\nAuthorization: Basic "))
      << request.constData();
  const QByteArray body = QByteArray(kModuleGga).mid(7, qstrlen(kModuleGga) - 9);
  for (const QByteArray& report : uploaded.split('\n')) {
    if (report.isEmpty()) continue;
    ASSERT_TRUE(report.startsWith("$GPGGA,") && report.endsWith('\r')) << report.constData();
    EXPECT_EQ(ntrip_test::openCbc(QByteArray::fromBase64(report.mid(7, report.size() - 8)), kSdkKey, kSdkIv), body);
  }
  EXPECT_EQ(client->serviceRequestMode(), 1);
}

struct FailureCase {
  const char* name;
  CloudScript script;
  QStringList lines;
  QString boxText = QString();  // a warning box that must come, with this text
  int deadlineMs = NTRIP_Client::kCloudDeadlineMs;
};

TEST_F(CloudLoginTest, EveryFailureEndsWithItsLinesAndTheSwitchReset) {
  const Account account;
  CasterScript casterScript;
  FakeCaster caster(casterScript);
  const QByteArray goodJson = casterJson(caster.listeningPort(), account);
  Account longAccount;
  longAccount.sdkType = 1;
  longAccount.user = QByteArray(40, 'u');
  QByteArray numberPort = goodJson;
  numberPort.replace(QByteArray(R"("port":")") + QByteArray::number(caster.listeningPort()) + '"', R"("port":2101)");
  QByteArray noNtripType = goodJson;
  noNtripType.replace(R"(,"ntripType":1)", "");
  const QString formatError = QStringLiteral("error BS2 response format error !!!");
  const QString wrongBs1 = QStringLiteral("(BS1)Wrong data for the response !");
  const QByteArray good = authAnswer(sealedJson(goodJson));
  const FailureCase cases[] = {
      {"bs1 not found", {{404, "{}"}, {}}, {"https error: 203", "BS1 error 404 !"}},
      {"bs1 data a string", {{200, R"({"data":"x"})"}, {}}, {wrongBs1}},
      {"bs1 data empty", {{200, R"({"data":{}})"}, {}}, {wrongBs1}},
      {"bs1 plain http", {{200, R"({"data":{"address":"http://127.0.0.1:1"}})"}, {}}, {wrongBs1}},
      {"bs1 no host", {{200, R"({"data":{"address":"https://"}})"}, {}}, {wrongBs1}},
      {"bs1 not json", {{200, "<html>"}, {}}, {wrongBs1}},
      {"bs1 endless body", {{200, {}, false, true}, {}}, {"https error: 5", "BS1 error 0 !"}},
      {"bs1 stalls", {{200, {}, true}, {}}, {"https error: 5", "BS1 error 0 !"}, {}, 600},
      // Each byte comes well within the deadline, the whole answer never.
      {"bs1 trickles", {{200, {}, false, false, true}, {}}, {"https error: 5", "BS1 error 0 !"}, {}, 2000},
      {"untrusted certificate", {{200, kBootstrapAnswer}, {200, good}, true}, {"https error: 6", "BS1 error 0 !"}},
      {"bs2 status", {{200, kBootstrapAnswer}, {500, "{}"}}, {"BS1 success.", "https error: 401"}, "BS2 error 500 !"},
      {"bs2 no code", {{200, kBootstrapAnswer}, {200, R"({"data":"x"})"}}, {"BS1 success."}},
      {"bs2 code a string", {{200, kBootstrapAnswer}, {200, R"({"code":"200"})"}}, {"BS2 Execute the result code(0) !"}},
      {"bs2 code 403", {{200, kBootstrapAnswer}, {200, R"({"code":403})"}}, {"BS2 Execute the result code(403) !"}},
      {"bs2 no data", {{200, kBootstrapAnswer}, {200, R"({"code":200})"}}, {"error BS2 response no data !!!"}},
      {"bs2 data a number", {{200, kBootstrapAnswer}, {200, R"({"code":200,"data":5})"}}, {formatError}},
      {"bs2 data not base64", {{200, kBootstrapAnswer}, {200, authAnswer("@@not*base64@@")}}, {formatError}},
      {"bs2 data not whole blocks", {{200, kBootstrapAnswer}, {200, authAnswer(QByteArray(20, 'A').toBase64())}},
       {formatError}},
      {"bs2 other key",
       {{200, kBootstrapAnswer}, {200, authAnswer(sealedJson(goodJson, QByteArrayLiteral("0000000000000000")))}},
       {formatError}},
      {"bs2 no ntripType", {{200, kBootstrapAnswer}, {200, authAnswer(sealedJson(noNtripType))}}, {formatError}},
      {"bs2 account too long for sealed requests",
       {{200, kBootstrapAnswer}, {200, authAnswer(sealedJson(casterJson(caster.listeningPort(), longAccount)))}},
       {formatError}},
      {"bs2 port a number", {{200, kBootstrapAnswer}, {200, authAnswer(sealedJson(numberPort))}},
       {"BS2 success.", "Invalid port."}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCloudService service(c.script);
    makeClient(service.address());
    client->setCloudDeadline(c.deadlineMs);
    QString boxText;
    ModalAnswer answer(ntrip_test::okRecording(&boxText), "QMessageBox");
    logIn(account);
    // A transfer may stall on a loaded machine: the client ends it after its own time-out, and the failure's lines
    // and the switch's reset follow.
    ASSERT_TRUE(waitForSteps([&] { return !form()->connectSwitch->isChecked(); },
                             [&] { return loginSteps(service, caster); },
                             c.deadlineMs + kWaitForMs))
        << pane().toStdString();
    expectInOrder(c.lines);
    if (!c.boxText.isEmpty()) {
      EXPECT_EQ(boxText, QStringLiteral("Warning/") + c.boxText);
    }
    EXPECT_TRUE(form()->connectSwitch->isEnabled());
    EXPECT_TRUE(caster.requests().isEmpty());
    client.reset();
  }
}

TEST_F(CloudLoginTest, AHeadPastItsBoundEndsTheLoginAtOnce) {
  CloudScript script;
  script.bootstrap.hugeHead = true;
  FakeCloudService service(script);
  makeClient(service.address());
  // Far beyond this test's wait: only the head's bound can end the login within it.
  constexpr int kLongDeadlineMs = 10 * kLoginStepMs;
  client->setCloudDeadline(kLongDeadlineMs);
  logIn();
  ASSERT_TRUE(waitFor([&] { return !form()->connectSwitch->isChecked(); }, kLoginStepMs)) << pane().toStdString();
  expectInOrder({QStringLiteral("https error: 5"), QStringLiteral("BS1 error 0 !")});
  EXPECT_TRUE(form()->connectSwitch->isEnabled());
}

// A service that shuts TLS down both ways sends its close_notify and keeps the connection until the client's
// comes: the close_notify ends the answer at once, whole when its body runs to the close, cut short otherwise.
TEST_F(CloudLoginTest, ACloseNotifyEndsTheAnswerAtOnce) {
  const Account account;
  CasterScript casterScript;
  FakeCaster caster(casterScript);
  const auto endingTls = [](const QByteArray& body, bool withLength, int missingBytes) {
    ntrip_test::ServiceAnswer answer{200, body};
    answer.noLength = !withLength;
    answer.missingBytes = missingBytes;
    answer.closeNotify = true;
    return answer;
  };
  const QByteArray good = authAnswer(sealedJson(casterJson(caster.listeningPort(), account)));
  const struct {
    const char* name;
    CloudScript script;
    QStringList lines;
    bool loggedIn;
  } cases[] = {
      {"bodies to the close",
       {endingTls(kBootstrapAnswer, false, 0), endingTls(good, false, 0)},
       {"BS1 success.", "BS2 success."},
       true},
      {"head cut",
       {endingTls(kBootstrapAnswer, true, kBootstrapAnswer.size() + 10), {}},
       {"https error: 2", "BS1 error 0 !"},
       false},
      {"body of a length cut", {endingTls(kBootstrapAnswer, true, 5), {}}, {"https error: 2", "BS1 error 0 !"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCloudService service(c.script);
    makeClient(service.address());
    // Far beyond this test's wait: only the close_notify can end an answer within it.
    client->setCloudDeadline(10 * kLoginStepMs);
    logIn(account);
    const int casterRequests = caster.requests().size();
    ASSERT_TRUE(waitForSteps(
        [&] { return c.loggedIn ? caster.requests().size() > casterRequests : !form()->connectSwitch->isChecked(); },
        [&] { return loginSteps(service, caster); }, kLoginStepMs))
        << pane().toStdString();
    expectInOrder(c.lines);
    client.reset();
  }
}

TEST_F(CloudLoginTest, MissingFieldsAndAMissingServiceAddressSendNothing) {
  FakeCloudService service({{200, kBootstrapAnswer}, {}});
  makeClient(QString());
  logIn();
  EXPECT_TRUE(waitForLine(QStringLiteral("Nolvex RTK service address not configured !")));
  makeClient(service.address());
  Account noLicence;
  noLicence.licence.clear();
  logIn(noLicence);
  EXPECT_TRUE(waitForLine(QStringLiteral("Nolvex RTK form information error !")));
  EXPECT_FALSE(form()->connectSwitch->isChecked());
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(CloudLoginTest, SwitchingOffEndsALoginThatStillRuns) {
  FakeCloudService service({{200, {}, true}, {}});
  makeClient(service.address());
  logIn();
  ASSERT_TRUE(waitFor([&] { return service.requests().size() == 1; }, kLoginStepMs));
  QTest::mouseClick(form()->connectSwitch, Qt::LeftButton);
  logIn();
  ASSERT_TRUE(waitFor([&] { return service.requests().size() == 2; }, kLoginStepMs));
  client->SwitchStatusChanged(false);
  QTest::qWait(200);
  EXPECT_FALSE(pane().contains(QStringLiteral("https error"))) << pane().toStdString();
  EXPECT_FALSE(form()->connectSwitch->isChecked());
}

// The bytes of a file descriptor's output while `action` runs.
class CapturedOutput {
 public:
  explicit CapturedOutput(int descriptor) : descriptor(descriptor) {
    capture.open();
    std::fflush(nullptr);
    saved = dup(descriptor);
    dup2(capture.handle(), descriptor);
  }
  QByteArray end() {
    std::fflush(nullptr);
    dup2(saved, descriptor);
    close(saved);
    capture.seek(0);
    return capture.readAll();
  }

 private:
  QTemporaryFile capture;
  int descriptor;
  int saved = -1;
};

TEST_F(CloudLoginTest, NoSecretReachesALogAStreamOrAFile) {
  Account account;
  account.mcc = QStringLiteral("MCC-Q7w3");
  account.deviceId = QStringLiteral("DEV-Zq81x");
  account.licence = QStringLiteral("LIC-Vx93-Kw");
  account.user = "acct-Jp47";
  account.password = "pw-Hr52t";
  account.sdkType = 1;
  const QByteArray token = "TOK-Ym63e";
  const QByteArray answerKey = "AK-0123456789abc";
  const QByteArray answerIv = "IV-fedcba9876543";
  const QByteArray sdkKey = "SK-0123456789xyz";
  const QByteArray sdkIv = "SI-abcdefghijklm";
  QByteArray sealedCredential;
  CasterScript casterScript;
  casterScript.user = account.deviceId.toLatin1();
  casterScript.openCredential = [&](const QByteArray& sealed) { return ntrip_test::openCbc(sealed, sdkKey, sdkIv); };
  casterScript.endStream = false;
  FakeCaster caster(casterScript);
  const QByteArray accountJson = casterJson(caster.listeningPort(), account);
  FakeCloudService service(
      {{200, kBootstrapAnswer}, {200, authAnswer(ntrip_test::sealCbc(accountJson, answerKey, answerIv).toBase64())}});
  const QString configPath = dv_global::instance()->configPath();
  CapturedOutput out(STDOUT_FILENO);
  CapturedOutput err(STDERR_FILENO);
  makeClient(service.address(), {{QStringLiteral("Cloud/Token"), token},
                                 {QStringLiteral("Cloud/AnswerKey"), answerKey},
                                 {QStringLiteral("Cloud/AnswerIv"), answerIv},
                                 {QStringLiteral("Cloud/SdkKey"), sdkKey},
                                 {QStringLiteral("Cloud/SdkIv"), sdkIv}});
  const QByteArray configBefore = [&] {
    QFile file(configPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  client->updateGGA(kModuleGga);
  logIn(account);
  const bool streamed =
      waitForSteps([&] { return !caster.uploads().isEmpty(); }, [&] { return loginSteps(service, caster); }, kLoginStepMs);
  const QString paneText = pane();
  client.reset();
  const QByteArray written = out.end() + err.end();
  ASSERT_TRUE(streamed) << paneText.toStdString();
  EXPECT_TRUE(service.requests().value(0).body.contains(token));  // the token did reach the service
  const QByteArray request = caster.requests().value(0);
  const int at = request.indexOf("Basic ") + 6;
  sealedCredential = request.mid(at, request.indexOf("\r\n", at) - at);

  QByteArray everything = written + paneText.toUtf8() + messages.join(QLatin1Char('\n')).toUtf8();
  QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    if (path == configPath) {
      EXPECT_EQ(file.readAll(), configBefore);  // read, never written
      continue;
    }
    everything += file.readAll();
  }
  const QList<QByteArray> secrets = {account.mcc.toLatin1(), account.deviceId.toLatin1(), account.licence.toLatin1(),
                                     account.user, account.password, token, answerKey, answerIv, sdkKey, sdkIv,
                                     (account.user + ':' + account.password).toBase64(), sealedCredential,
                                     accountJson.left(40)};
  for (const QByteArray& secret : secrets) {
    for (const QByteArray& form : {secret, secret.toHex(), secret.toBase64()}) {
      EXPECT_FALSE(everything.contains(form)) << secret.constData() << " as " << form.constData();
    }
  }
}

TEST_F(CloudLoginTest, TheTabBarShowsInTheServicesTimeZoneOrByItsKeys) {
  makeClient(QString());
  EXPECT_FALSE(form()->tabWidget->tabBar()->isVisibleTo(client.get()));
  QTest::keyClick(client.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_FALSE(form()->tabWidget->tabBar()->isVisibleTo(client.get()));
  QTest::keyClick(client.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(form()->tabWidget->tabBar()->isVisibleTo(client.get()));

  const QByteArray previousZone = qgetenv("TZ");
  qputenv("TZ", "Asia/Shanghai");
  makeClient(QString());
  EXPECT_TRUE(form()->tabWidget->tabBar()->isVisibleTo(client.get()));
  if (previousZone.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", previousZone);
  }
}

}  // namespace
