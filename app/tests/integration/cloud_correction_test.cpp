// The cloud correction path end to end: the real window, a module played on a pseudo-terminal, a loopback HTTPS
// stand-in for the correction service and the loopback caster it names. The caster's stream reaches the module
// byte for byte, and the module's GGA sentences go up sealed.
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "cloud_service.h"
#include "connection_fixture.h"
#include "fake_caster.h"
#include "image_switch.h"
#include "ntrip_client.h"
#include "openssl_oracle.h"
#include "sim_receiver.h"
#include "ui_ntrip_client.h"
#include "wait_for.h"

namespace {

using namespace dv::test;

const QString kCloudRecording = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log");
const QByteArray kSdkKey = QByteArrayLiteral("Tm4Kq@Wv8xLr2Hcn");
const QByteArray kSdkIv = QByteArrayLiteral("HwnRbgTcxEyKmaDf");
constexpr int kCloudStreamBytes = 4000;

TEST_F(ConnectionTest, CloudCasterStreamReachesTheModuleAndTheModulesGgaGoesUpSealed) {
  const QString captured = folder.filePath("captured");
  SimReceiver receiver(kCloudRecording, {"--loop", "--capture", captured});
  ASSERT_FALSE(receiver.portName.isEmpty());

  ntrip_test::CasterScript script;
  script.stream =
      SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log")).left(kCloudStreamBytes);
  script.endStream = false;
  script.user = "DEV-0001";
  script.openCredential = [](const QByteArray& sealed) { return ntrip_test::openCbc(sealed, kSdkKey, kSdkIv); };
  ntrip_test::FakeCaster caster(script);
  const QByteArray account = R"({"ntripUrl":"127.0.0.1","port":")" + QByteArray::number(caster.listeningPort()) +
                             R"(","account":"rover","password":"s3cret","mountPoint":"MOUNT1",)"
                             R"("deviceId":"DEV-0001","sdkType":1,"ntripType":1})";
  const QByteArray sealed = ntrip_test::sealCbc(account, "e7f2d9a5c1b86034", "8605173924608813").toBase64();
  ntrip_test::FakeCloudService service(
      {{200, R"({"data":{"address":"%ADDRESS%"}})"}, {200, R"({"code":200,"data":")" + sealed + "\"}"}});
  setting(QStringLiteral("Cloud/BootstrapUrl"), service.address());
  setting(QStringLiteral("Cloud/CaFile"), ntrip_test::testCertificates().trustedCert);

  openWindow(onePort(receiver.portName));
  connectWith(kModel);
  ASSERT_TRUE(connectQueriesCaptured(captured));
  const QByteArray ownQueries = connectQueries();

  action("actionNTRIP_Client")->trigger();
  auto* client = window->findChild<NTRIP_Client*>();
  ASSERT_NE(client, nullptr);
  Ui::NTRIP_Client* form = client->form();
  form->tabWidget->setCurrentIndex(NTRIP_Client::kCloudTab);
  form->lineEdit_MCC->setEditText(QStringLiteral("460"));
  form->lineEdit_DeviceID->setText(QStringLiteral("DEV-0001"));
  form->lineEdit_LisenceKey->setText(QStringLiteral("LIC-KEY"));
  QTest::mouseClick(form->connectSwitch, Qt::LeftButton);

  const QByteArray expected = ownQueries + script.stream;
  ASSERT_TRUE(waitForSteps([&] { return fileContent(captured).size() >= expected.size(); },
                           [&] { return fileContent(captured).size(); }, ntrip_test::kLoginStepMs));
  EXPECT_EQ(caster.streamsBegun(), 1);
  EXPECT_EQ(fileContent(captured), expected);

  ASSERT_TRUE(waitFor([&] { return !caster.uploads().isEmpty(); }));
  const QByteArray played = SimReceiver::played(kCloudRecording);
  for (const ntrip_test::Upload& upload : caster.uploads()) {
    for (const QByteArray& report : upload.bytes.split('\n')) {
      if (report.isEmpty()) continue;
      ASSERT_TRUE(report.startsWith("$GPGGA,") && report.endsWith('\r')) << report.constData();
      const QByteArray body = ntrip_test::openCbc(QByteArray::fromBase64(report.mid(7, report.size() - 8)), kSdkKey, kSdkIv);
      EXPECT_FALSE(body.isEmpty());
      EXPECT_TRUE(played.contains("GGA," + body + "\r\n")) << body.constData();
    }
  }
}

}  // namespace
