// The correction branch end to end: the real window, a module played on a pseudo-terminal and a loopback
// caster. The caster's stream reaches the module byte for byte through the window's serial write, the
// module's own GGA sentences go up to the caster, and a dropped stream comes back.
#include <QLineEdit>

#include "connection_fixture.h"
#include "fake_caster.h"
#include "image_switch.h"
#include "ntrip_client.h"
#include "sim_receiver.h"
#include "ui_ntrip_client.h"
#include "wait_for.h"

namespace {

using namespace dv::test;

const QString kRecording = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log");
constexpr int kStreamBytes = 6000;
constexpr int kDropAfterBytes = 2000;

TEST_F(ConnectionTest, CasterStreamReachesTheModuleAndTheModulesGgaGoesUp) {
  const QString captured = folder.filePath("captured");
  SimReceiver receiver(kRecording, {"--loop", "--capture", captured});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  connectWith(kModel);
  // What the window writes of its own (the model's queries) comes first and alone.
  ASSERT_TRUE(connectQueriesCaptured(captured));
  const QByteArray ownQueries = connectQueries();

  ntrip_test::CasterScript script;
  script.stream =
      SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log")).left(kStreamBytes);
  script.dropAfter = kDropAfterBytes;
  script.endStream = false;
  ntrip_test::FakeCaster caster(script);

  action("actionNTRIP_Client")->trigger();
  auto* client = window->findChild<NTRIP_Client*>();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->isVisible());
  Ui::NTRIP_Client* form = client->form();
  form->caster_port_LineEdit->setText(QString::number(caster.listeningPort()));
  form->caster_userName_LineEdit->setText(QStringLiteral("rover"));
  form->caster_password_LineEdit->setText(QStringLiteral("s3cret"));
  form->mountPointsComboBox->setEditText(QStringLiteral("MOUNT1"));
  QTest::mouseClick(form->connectSwitch, Qt::LeftButton);

  const QByteArray expected = ownQueries + script.stream.left(kDropAfterBytes) + script.stream;
  ASSERT_TRUE(waitForSteps([&] { return fileContent(captured).size() >= expected.size(); },
                           [&] { return fileContent(captured).size(); }));
  EXPECT_EQ(caster.streamsBegun(), 2);
  EXPECT_EQ(fileContent(captured), expected);
  // The caster notes a chunk once its write returned, which a busy machine may put off past the module's read.
  const QByteArray streamed = script.stream.left(kDropAfterBytes) + script.stream;
  ASSERT_TRUE(waitFor([&] { return caster.streamed().size() >= streamed.size(); }));
  EXPECT_EQ(caster.streamed(), streamed);

  ASSERT_TRUE(waitFor([&] { return !caster.uploads().isEmpty(); }));
  const QByteArray played = SimReceiver::played(kRecording);
  for (const ntrip_test::Upload& upload : caster.uploads()) {
    EXPECT_TRUE(upload.bytes.startsWith("$G") && upload.bytes.mid(3, 4) == "GGA,") << upload.bytes.constData();
    EXPECT_TRUE(played.contains(upload.bytes)) << upload.bytes.constData();
  }
}

}  // namespace
