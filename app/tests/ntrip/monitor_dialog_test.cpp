// The monitor fed with a real station's correction stream, as the client hands it over: chunk by chunk.
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "lumo_rtk_time.h"
#include "monitor_dialog.h"
#include "qt_printers.h"
#include "screens.h"

namespace {

// One frame of each of 35 message types of a reference station (RTCM 3, as a caster sends it).
const char kStationStream[] = LUMO_TEST_DATA_DIR "/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log";
constexpr int kChunk = 1000;
// The day the stream was recorded (its 1013 frame), UTC: the decoder dates the week's times by the clock.
constexpr double kStreamDay[6] = {2024, 3, 13, 12, 0, 0};
// About 185 m from the station.
const char kNearbyGga[] = "$GPGGA,120000.00,3327.0000,S,07041.0000,W,1,12,0.8,570.000,M,0.0,M,,*00\r\n";

QByteArray readFile(const char* path) {
  QFile file(QString::fromUtf8(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MonitorDialogTest : public ::testing::Test {
 protected:
  MonitorDialogTest() { LUMO_timeset(LUMO_epoch2time(kStreamDay)); }
  ~MonitorDialogTest() override { LUMO_timereset(); }

  void feed(const QByteArray& bytes) {
    for (int offset = 0; offset < bytes.size(); offset += kChunk) monitor.parseData(bytes.mid(offset, kChunk));
  }
  QTableWidget* table() { return monitor.findChild<QTableWidget*>("Console"); }
  QString cell(int row, int column) {
    const QTableWidgetItem* item = table()->item(row, column);
    return item == nullptr ? QStringLiteral("<none>") : item->text();
  }
  QString header(int column) { return table()->horizontalHeaderItem(column)->text(); }
  QStringList column(int index) {
    QStringList cells;
    for (int row = 0; row < table()->rowCount(); ++row) cells.append(cell(row, index));
    return cells;
  }
  void showView(int view) {
    monitor.findChild<QComboBox*>("Type")->setCurrentIndex(view);
    monitor.show();
    monitor.refresh_UI();
  }

  Monitor_Dialog monitor;
};

TEST_F(MonitorDialogTest, ShowsTheStationAndSignalsOfARealStream) {
  const QByteArray stream = readFile(kStationStream);
  ASSERT_FALSE(stream.isEmpty());
  feed(stream);
  monitor.setGGA(QString::fromLatin1(kNearbyGga));
  showView(0);
  EXPECT_EQ(header(0), "Parameter");
  EXPECT_EQ(header(1), "Value");
  // Values as the stream's frames carry them: 1005/1006 (position, ITRF year, height), 1007/1008 (antenna),
  // 1033 (receiver), 1029 (text) and the signal cells of the MSM messages.
  const QStringList titles = column(0);
  const QStringList values = column(1);
  ASSERT_EQ(titles.size(), 33);
  const QStringList expected = {
      "Message Time", "2024/03/13 16:35:45.000",
      "Station Pos X/Y/Z (m)", "1762489.619,-5027633.844,-3496008.844",
      "Station Lat/Lon/Height (deg,m)", "-33.44984564,-70.68135136,570.769",
      "Baseline Distance(km)", "0.18508796",
      "GPS Signal", "L1C/A,L1Z,L2Z,L2C(L),L5(Q),L1C(P)",
      "GLONASS Signal", "G1C/A,G1P,G2C/A,G2P",
      "Galileo Signal", "E1(C),E6C,E5b(Q),E5ab(Q),E5a(Q)",
      "QZSS Signal", "",
      "SBAS Signal", "L1C/A,23(Unknow)",
      "BeiDou Signal", "B1I,B3I,B2I",
      "NavIC Signal", "",
      "GPS RTCM3 MSM Signal(RINEX code)", "L1C(2),L1W(4),L2W(10),L2L(16),L5Q(23),L1L(31)",
      "GLONASS RTCM3 MSM Signal(RINEX code)", "L1C(2),L1P(3),L2C(8),L2P(9)",
      "Galileo RTCM3 MSM Signal(RINEX code)", "L1C(2),L6C(8),L7Q(15),L8Q(19),L5Q(23)",
      "QZSS RTCM3 MSM Signal(RINEX code)", "",
      "SBAS RTCM3 MSM Signal(RINEX code)", "L1C(2),L5Q(23)",
      "BeiDou RTCM3 MSM Signal(RINEX code)", "L2I(2),L6I(8),L7I(14)",
      "NavIC RTCM3 MSM Signal(RINEX code)", "",
      "Station ID", "0",
      "Station Health", "0",
      "Sequence No", "0",
      "ITRF Realization Year", "0",
      "Antenna Delta Type", "X/Y/Z",
      "Antenna Delta (m)", "0.000,0.000,0.000",
      "Antenna Height (m)", "0.034",
      "Antenna Descriptor", "SEPCHOKE_B3E6   SPKE",
      "Antenna Setup Id", "0",
      "Antenna Serial No", "5856",
      "Receiver Type Descriptor", "SEPT POLARX5",
      "Receiver Firmware Version", "5.5.0",
      "Receiver Serial No", "3075024",
      "RTCM Special Message", "Unknown",
      "Last Message", "",
  };
  for (int row = 0; row < titles.size(); ++row) {
    EXPECT_EQ(titles.at(row), expected.value(2 * row)) << row;
    EXPECT_EQ(values.at(row), expected.value(2 * row + 1)) << titles.at(row).toStdString();
  }
  saveScreen(&monitor, "rtcm_monitor_basic");

  // The stream's last complete epoch, that of its MSM frames (the final 1001/1002 frames open the next one).
  showView(1);
  ASSERT_EQ(table()->columnCount(), 21);
  EXPECT_EQ(header(0), "Trcv (GPST)");
  EXPECT_EQ(header(20), "I");
  ASSERT_GT(table()->rowCount(), 0);
  for (const QString& time : column(0)) EXPECT_EQ(time, "2024/03/13 16:35:45.000");
  // G01's first cell of the MSM7 frame 1077: rough range 68.939453125 ms, fine range 0.000326946 ms, 49.4375 dB-Hz.
  EXPECT_EQ(cell(0, 1), "G01");
  EXPECT_EQ(cell(0, 3), "L1C");
  EXPECT_EQ(cell(0, 6), "20667626.122");
  EXPECT_EQ(cell(0, 15), "49.4");
  saveScreen(&monitor, "rtcm_monitor_obs");

  // A new connection empties the decoder and, on the shown view, the table at once; the headers stay. Each
  // initialisation frees the arrays of the one before.
  for (int connection = 0; connection < 3; ++connection) monitor.init_Data();
  EXPECT_EQ(table()->rowCount(), 0);
  EXPECT_EQ(header(0), "Trcv (GPST)");
}

TEST_F(MonitorDialogTest, GarbageAndBrokenFramesLeaveTheLastGoodContents) {
  const QByteArray stream = readFile(kStationStream);
  const QByteArray firstFrame = stream.left(3 + ((static_cast<uchar>(stream[1]) & 3) << 8 | static_cast<uchar>(stream[2])) + 3);
  QByteArray broken = firstFrame;
  broken[10] = static_cast<char>(broken[10] ^ 0x40);
  feed("ICY 200 OK\r\n" + QByteArray(5000, '\xd3') + broken + firstFrame.left(20));
  showView(0);
  EXPECT_EQ(cell(0, 1), "-");  // nothing decoded yet
  feed(stream);
  feed(broken + QByteArray("\x00\xff garbage \xd3\x3f\xff", 14) + firstFrame.left(30));
  monitor.refresh_UI();
  EXPECT_EQ(cell(1, 1), "1762489.619,-5027633.844,-3496008.844");
  EXPECT_EQ(table()->rowCount(), 32);  // no GGA: no baseline row
}

TEST_F(MonitorDialogTest, AppendsAStationRowPerEpochOnlyWhileTheFileExists) {
  QTemporaryDir folder;
  monitor.stationFile().setFileName(folder.filePath("StationInfo.csv"));
  const QByteArray stream = readFile(kStationStream);
  feed(stream);
  EXPECT_FALSE(QFile::exists(folder.filePath("StationInfo.csv")));

  QFile file(folder.filePath("StationInfo.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("header\r\n");
  file.close();
  feed(stream);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.at(0), "header\r");
  EXPECT_TRUE(lines.at(1).startsWith("2024/03/13 16:35:4"));
  EXPECT_TRUE(lines.at(1).endsWith(",0,0,-33.44984564,-70.68135136,570.769,\r"));
  EXPECT_EQ(lines.last(), "");
}

TEST_F(MonitorDialogTest, AHiddenMonitorDecodesButBuildsNoRows) {
  feed(readFile(kStationStream));
  monitor.refresh_UI();
  EXPECT_EQ(table()->rowCount(), 0);
  showView(0);
  EXPECT_EQ(table()->rowCount(), 32);
}

}  // namespace
