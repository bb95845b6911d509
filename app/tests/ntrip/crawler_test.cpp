// The crawler's walk, its files and its timer, alone and through the client against the loopback caster
// streaming a real station's corrections.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "client_folder_test.h"
#include "crawler_walk.h"
#include "fake_caster.h"
#include "manual_position_dialog.h"
#include "modal_answer.h"
#include "monitor_dialog.h"
#include "screens.h"
#include "ui_manual_position_dialog.h"

namespace {

using ntrip::CrawlerArea;
using ntrip::CrawlerCheck;
using ntrip_test::readFile;

const CrawlerArea kDefaults{47.460421, 6.426911, 55.231178, 14.870454, 0.04};
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kEndless = std::numeric_limits<double>::infinity();
constexpr double kDegreesTolerance = 1e-9;
const QByteArray kStationHeader =
    "Message Time,Station ID,Station Health,Lat,Lon,Height,GPS,GLONASS,Galileo,QZSS,SBAS,BeiDou,Lat,Lon,Baseline\r\n";

TEST(CrawlerWalk, TheDefaultRectangleWalksItsRowsFromEachEdge) {
  const QVector<CrawlerPoint> walk = ntrip::crawlerWalk(kDefaults);
  ASSERT_EQ(walk.size(), 41340);
  QVector<double> rowLatitudes;
  for (const CrawlerPoint& point : walk) {
    if (rowLatitudes.isEmpty() || rowLatitudes.last() != point.latitude) rowLatitudes << point.latitude;
  }
  EXPECT_EQ(rowLatitudes.size(), 195);
  EXPECT_NEAR(walk[0].longitude, 6.426911, kDegreesTolerance);
  EXPECT_NEAR(walk[211].longitude, 14.866911, kDegreesTolerance);
  EXPECT_NEAR(walk[212].latitude, 47.500421, kDegreesTolerance);
  EXPECT_NEAR(walk[212].longitude, 14.870454, kDegreesTolerance);
  EXPECT_NEAR(walk[423].longitude, 6.430454, kDegreesTolerance);
  // Seconds are the position's number mod 60.
  EXPECT_EQ(walk[0].seconds, 1);
  EXPECT_EQ(walk[59].seconds, 0);
  EXPECT_EQ(walk[60].seconds, 1);

  const QList<QByteArray> sentences = ntrip::crawlerSentences(walk);
  ASSERT_EQ(sentences.size(), 82680);
  EXPECT_EQ(sentences[0], "$GPGGA,023001.000,4727.625260,N,00625.614660,E,1,12,1.0,0.0,M,0.0,M,,*6F\r\n");
  EXPECT_EQ(sentences[1], "$GPRMC,023001.000,A,4727.625260,N,00625.614660,E,3768.1,180.8,071023,000.0,W*46\r\n");
}

TEST(CrawlerWalk, CornersInAnyOrderAndDegenerateRectangles) {
  const CrawlerArea swapped{55.231178, 14.870454, 47.460421, 6.426911, 0.04};
  const QVector<CrawlerPoint> walk = ntrip::crawlerWalk(kDefaults);
  const QVector<CrawlerPoint> swappedWalk = ntrip::crawlerWalk(swapped);
  ASSERT_EQ(swappedWalk.size(), walk.size());
  EXPECT_TRUE(std::equal(walk.begin(), walk.end(), swappedWalk.begin(), [](const CrawlerPoint& a, const CrawlerPoint& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude && a.seconds == b.seconds;
  }));
  EXPECT_EQ(ntrip::crawlerWalk({10, 20, 10, 20, 0.04}).size(), 1);
  // Narrower than the step: one position per row.
  EXPECT_EQ(ntrip::crawlerWalk({10, 20, 10.2, 20.01, 0.04}).size(), 6);
  // A step too small to move the values ends the rows instead of walking forever.
  EXPECT_EQ(ntrip::crawlerWalk({10, 20, 10, 20, 1e-300}).size(), 1);
}

TEST(CrawlerWalk, AreasThatCannotBeWalkedAreRefusedBeforeGenerating) {
  struct Case {
    CrawlerArea area;
    CrawlerCheck check;
  };
  const Case cases[] = {
      {kDefaults, CrawlerCheck::Ok},
      {{1, 1, 1, 1, 0}, CrawlerCheck::BadStep},
      {{1, 1, 2, 2, -0.5}, CrawlerCheck::BadStep},
      {{1, 1, 2, 2, kNotANumber}, CrawlerCheck::BadStep},
      {{1, 1, 2, 2, kEndless}, CrawlerCheck::BadStep},
      {{0, 0, 10, 10, 0.009}, CrawlerCheck::TooLong},
      {{0, 0, 9.99, 9.99, 0.01}, CrawlerCheck::Ok},  // exactly 1,000,000 positions
      {{0, 0, kEndless, 1, 0.1}, CrawlerCheck::TooLong},
      {{0, 0, kNotANumber, 1, 0.1}, CrawlerCheck::TooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ntrip::checkCrawlerArea(c.area), c.check) << c.area.latitude2 << " " << c.area.step;
  }
}

class CrawlerTest : public ntrip_test::ClientFolderTest {
 protected:
  void SetUp() override {
    ClientFolderTest::SetUp();
    dialog = std::make_unique<Manual_Position_Dialog>();
  }
  void TearDown() override {
    dialog.reset();
    ClientFolderTest::TearDown();
  }
  Ui::Manual_Position_Dialog* dialogForm() const { return dialog->form(); }
  void setArea(Manual_Position_Dialog& on, const QString& lat1, const QString& lon1, const QString& lat2,
               const QString& lon2, const QString& step, const QString& interval) {
    Ui::Manual_Position_Dialog* f = on.form();
    f->tabWidget->setCurrentIndex(Manual_Position_Dialog::CrawlerMode);
    f->lineEdit_lat1->setText(lat1);
    f->lineEdit_lon1->setText(lon1);
    f->lineEdit_lat2->setText(lat2);
    f->lineEdit_lon2->setText(lon2);
    f->lineEdit_jumpLength->setText(step);
    f->lineEdit_changeInterval->setText(interval);
  }

  std::unique_ptr<Manual_Position_Dialog> dialog;
};

TEST_F(CrawlerTest, AcceptingTheDefaultsWritesThePathFileAndSetsTheTimer) {
  dialogForm()->tabWidget->setCurrentIndex(Manual_Position_Dialog::CrawlerMode);
  EXPECT_TRUE(saveScreen(dialog.get(), QStringLiteral("ntrip_crawler_tab")));
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->mode(), Manual_Position_Dialog::CrawlerMode);
  EXPECT_EQ(dialog->crawlerRemaining(), 82680);
  EXPECT_EQ(dialog->crawlerIntervalMs(), 3000);
  EXPECT_EQ(dialog->crawlerProgress(), 0);
  EXPECT_TRUE(dialog->currentGga().isEmpty());
  QByteArray expected;
  for (const QByteArray& sentence : ntrip::crawlerSentences(ntrip::crawlerWalk(kDefaults))) expected += sentence;
  EXPECT_EQ(readFile(QStringLiteral("RTK_Crawler/PathNMEA_File.txt")), expected);
  EXPECT_TRUE(messages.contains(QStringLiteral(" s")));
}

TEST_F(CrawlerTest, EqualCornersWalkOnePositionInTwoSteps) {
  setArea(*dialog, "-33.5", "-70.25", "-33.5", "-70.25", "0.04", "99999999");
  dialog->accept();
  // Intervals whose milliseconds do not fit a timer are clipped.
  EXPECT_EQ(dialog->crawlerIntervalMs(), 2147483000);
  dialog->crawlerStep();
  EXPECT_EQ(dialog->crawlerProgress(), 50);
  EXPECT_TRUE(dialog->currentGga().startsWith("$GPGGA,023001.000,3330.000000,S,07015.000000,W,"));
  dialog->crawlerStep();
  EXPECT_EQ(dialog->crawlerProgress(), 100);
  EXPECT_EQ(dialog->crawlerRemaining(), 1);
}

TEST_F(CrawlerTest, BadStepsAndEndlessWalksAreRefusedWithTheDialogOpen) {
  const struct {
    const char* step;
    const char* lat2;
    const char* warning;
  } cases[] = {
      {"0", "55.231178", "The jump length must be a positive number."},
      {"-0.04", "55.231178", "The jump length must be a positive number."},
      {"nan", "55.231178", "The jump length must be a positive number."},
      {"step", "55.231178", "The jump length must be a positive number."},
      {"0.0001", "55.231178", "The crawler walk has more than 1000000 positions."},
  };
  for (const auto& c : cases) {
    setArea(*dialog, "47.460421", "6.426911", c.lat2, "14.870454", c.step, "3");
    QString shown;
    ModalAnswer answer(ntrip_test::okRecording(&shown), "QMessageBox");
    dialog->show();
    dialog->accept();
    EXPECT_EQ(shown, QStringLiteral("Crawler/") + c.warning) << c.step;
    EXPECT_TRUE(dialog->isVisible()) << c.step;
    EXPECT_EQ(dialog->mode(), Manual_Position_Dialog::NoMode);
    EXPECT_EQ(dialog->crawlerRemaining(), 0);
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("RTK_Crawler/PathNMEA_File.txt")));
}

TEST_F(CrawlerTest, WithoutItsFolderTheWalkStillStands) {
  dialog.reset();
  ASSERT_TRUE(QDir(QStringLiteral("RTK_Crawler")).removeRecursively());
  // A file in the folder's place: neither the folder nor the path file can be made.
  QFile blocker(QStringLiteral("RTK_Crawler"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  dialog = std::make_unique<Manual_Position_Dialog>();
  setArea(*dialog, "10", "20", "10", "20.04", "0.04", "0");
  dialog->accept();
  EXPECT_TRUE(messages.contains(QStringLiteral(" e")));
  EXPECT_EQ(dialog->crawlerRemaining(), 4);
  EXPECT_EQ(dialog->crawlerIntervalMs(), 0);
}

TEST_F(CrawlerTest, TheClientUploadsTheWalkLogsTheStationAndEndsAt100) {
  const QByteArray corrections = readFile(QStringLiteral(LUMO_TEST_DATA_DIR "/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log"));
  ASSERT_FALSE(corrections.isEmpty());
  ntrip_test::CasterScript script;
  script.stream = corrections;
  script.chunkBytes = 512;
  script.endStream = false;
  ntrip_test::FakeCaster caster(script);
  client = std::make_unique<NTRIP_Client>();
  form()->caster_port_LineEdit->setText(QString::number(caster.listeningPort()));
  form()->caster_userName_LineEdit->setText(QStringLiteral("rover"));
  form()->caster_password_LineEdit->setText(QStringLiteral("s3cret"));
  form()->mountPointsComboBox->setEditText(QStringLiteral("USCL00CHL0"));
  Manual_Position_Dialog& crawler = client->manualPositionDialog();
  setArea(crawler, "-33.44", "-70.68", "-33.44", "-70.64", "0.04", "1");
  crawler.accept();
  form()->manualPosCheckBox->setChecked(true);
  pressSwitch();
  ASSERT_TRUE(waitFor([&] { return pane().contains(QStringLiteral("Crawler Porgress: 100%")); })) << pane().toStdString();
  EXPECT_FALSE(form()->connectSwitch->isChecked());
  EXPECT_TRUE(pane().contains(QStringLiteral("Crawler Porgress: 0%")));
  EXPECT_TRUE(pane().contains(QStringLiteral("Disconnection.")));

  // Every upload is a position of the walk.
  const QList<QByteArray> walk = ntrip::crawlerSentences(ntrip::crawlerWalk({-33.44, -70.68, -33.44, -70.64, 0.04}));
  QByteArray uploaded;
  for (const ntrip_test::Upload& upload : caster.uploads()) uploaded += upload.bytes;
  EXPECT_FALSE(uploaded.isEmpty());
  for (const QByteArray& line : uploaded.split('\n')) {
    if (!line.isEmpty()) {
      EXPECT_TRUE(walk.contains(line + '\n')) << line.constData();
    }
  }
  // The station file: its header, then one row per epoch the stream completes.
  const QStringList stationFiles = QDir(QStringLiteral("RTK_Crawler")).entryList({QStringLiteral("StationInfo*.csv")});
  ASSERT_EQ(stationFiles.size(), 1);
  const QByteArray station = readFile(QStringLiteral("RTK_Crawler/") + stationFiles.first());
  QTemporaryDir other;
  Monitor_Dialog counter;
  counter.stationFile().setFileName(other.filePath(QStringLiteral("rows.csv")));
  QFile rows(counter.stationFile().fileName());
  ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
  rows.close();
  counter.init_Data();
  counter.parseData(caster.streamed());
  const int epochs = readFile(counter.stationFile().fileName()).count('\n');
  ASSERT_GT(epochs, 0);
  EXPECT_TRUE(station.startsWith(kStationHeader));
  EXPECT_EQ(station.count('\n'), 1 + epochs);
}

}  // namespace
