// The three IMU views in the real main window, fed a made IMU stream (no recording of a real IMU is available):
// live from the simulated receiver on a pseudo-terminal and replayed from a file, each view holding exactly its
// kind of sample; the record panel's file; a new connection's reset; and the parser thread blocked in an IMU
// emission while the window closes or disconnects.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QThread>
#include <atomic>

#include "imu_chart.h"
#include "imu_record_lines.h"
#include "log_to_file_dialog.h"
#include "output_plot.h"
#include "q_rbx.h"
#include "q_viewcenter.h"
#include "rbx_imu_stream.hpp"
#include "replay_fixture.h"
#include "sim_receiver.h"

namespace dv::test {
namespace {

using rbx_imu_stream::Kind;
using View = Q_ViewCenter::view;

constexpr int kSamples = 240;             // of each kind
constexpr int kFloodSamples = 3000;       // of each kind: more than one chunk at "Max" holds
constexpr int kMaxSpeedIndex = 6;         // "Max"
const QStringList kPlayRate = {"--rate", "40000"};  // bytes per second: about 280 samples of each kind a second
constexpr int kBlockedMs = 300;           // long enough for the parser thread to reach its next emission
// Only a hang exceeds it: tearing the whole window down under the sanitizers on a loaded machine takes tens of
// seconds.
constexpr int kHangMs = 180000;

// The view of each kind: 21 version 3, 22 the first IMU, 23 IMU index 2.
constexpr View kViews[rbx_imu_stream::kKinds] = {View::DRAVO_IMU, View::DRAVO_NotCalibrated1,
                                                 View::DRAVO_NotCalibrated2};

QByteArray asBytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

OutPutPlot* imuView(MainWindow* window, View number) {
  QMdiSubWindow* sub = window->findChild<Q_ViewCenter*>()->get(number, true);
  return sub == nullptr ? nullptr : qobject_cast<OutPutPlot*>(sub->widget());
}

// The value a chart keeps of `value`: as the record file writes it.
double shown(float value, int decimals) { return QString::number(double{value}, 'f', decimals).toDouble(); }

// The view holds `sent` whole and in order, numbered from 1, with each sample's stamp.
void expectHolds(OutPutPlot* view, const std::vector<LUMO_RBX_SEN_IMU>& sent, const std::string& name) {
  ImuChart* acc = view->accChart();
  ImuChart* ang = view->angChart();
  ASSERT_EQ(acc->keys().size(), static_cast<int>(sent.size())) << name;
  ASSERT_EQ(ang->keys().size(), static_cast<int>(sent.size())) << name;
  for (int i = 0; i < static_cast<int>(sent.size()); ++i) {
    const LUMO_RBX_SEN_IMU& s = sent[i];
    const std::string at = name + " sample " + std::to_string(i);
    EXPECT_EQ(acc->keys()[i], i + 1) << at;
    EXPECT_EQ(ang->keys()[i], i + 1) << at;
    EXPECT_EQ(acc->stamps()[i], static_cast<qint64>(s.timestamp)) << at;
    EXPECT_EQ(ang->stamps()[i], static_cast<qint64>(s.timestamp)) << at;
    const float accs[] = {s.acc_x, s.acc_y, s.acc_z};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(acc->values(c)[i], shown(accs[c], kImuValueDecimals)) << at << " acc " << c;
    const float rates[] = {s.gyro_x, s.gyro_y, s.gyro_z};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ang->values(c)[i], shown(rates[c], kImuValueDecimals)) << at << " gyro " << c;
    EXPECT_EQ(ang->values(3)[i], shown(s.temperature, kImuTemperatureDecimals)) << at;
  }
}

// Waits until every view has taken `samples`, step by step as a busy machine lets the stream through.
bool viewsReach(MainWindow* window, int samples) {
  const auto taken = [window] {
    int all = 0;
    for (View number : kViews) all += imuView(window, number)->accChart()->keys().size();
    return all;
  };
  return waitForSteps([&] { return taken() >= samples * rbx_imu_stream::kKinds; }, taken);
}

void expectEachViewHoldsItsKind(MainWindow* window, const rbx_imu_stream::Stream& stream) {
  for (int kind = 0; kind < rbx_imu_stream::kKinds; ++kind) {
    expectHolds(imuView(window, kViews[kind]), stream.sent[kind], "view of kind " + std::to_string(kind));
  }
}

bool rangeControlsShown(OutPutPlot* view) {
  return !view->findChild<QDoubleSpinBox*>("doubleSpinBoxGYOYRMin")->isHidden();
}

QStringList lines(const QByteArray& text) {
  QStringList all = QString::fromUtf8(text).split(QLatin1Char('\n'));
  if (!all.isEmpty() && all.last().isEmpty()) all.removeLast();
  return all;
}

struct ImuModule : ConnectionTest {
  void SetUp() override {
    ConnectionTest::SetUp();
    ASSERT_TRUE(records.isValid());
    // The record panel's folder, where the panel looks for it.
    QSettings(LogToFileDialog::folderSettingsPath(), QSettings::IniFormat).setValue("Elevation", records.path());
  }

  // A new simulated module playing `recording` with `options`, listed as the window's one port.
  void plugIn(const QString& recording, const QStringList& options) {
    receiver = std::make_unique<SimReceiver>(recording, options);
    ASSERT_FALSE(receiver->portName.isEmpty());
    if (window == nullptr) {
      openWindow(onePort(receiver->portName));
    } else {
      listPorts(onePort(receiver->portName));
    }
  }

  QTemporaryDir records;
  std::unique_ptr<SimReceiver> receiver;
};

TEST_F(ImuModule, EachViewHoldsItsKindTheRecordFileItsSamplesAndANewConnectionStartsAgain) {
  const rbx_imu_stream::Stream stream = rbx_imu_stream::made_stream(kSamples);
  const QString recording = writeFile("imu.bin", asBytes(stream.bytes));
  plugIn(recording, kPlayRate);
  OutPutPlot* outputView = imuView(window.get(), View::DRAVO_IMU);
  LogToFileDialog* panel = outputView->recordPanel();
  panel->findChild<QPushButton*>("pushButtonStartPause")->click();
  const QString recordFile = records.filePath(panel->findChild<QLineEdit*>("lineEditLogFile")->text());
  // Unlocked as after the access code, before the connection.
  outputView->getVerificationIMU();
  ASSERT_TRUE(rangeControlsShown(outputView));

  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  EXPECT_FALSE(rangeControlsShown(outputView));
  ASSERT_TRUE(viewsReach(window.get(), kSamples));
  QTest::qWait(2 * OutPutPlot::kIntakeIntervalMs);  // a sample too many would show by now
  expectEachViewHoldsItsKind(window.get(), stream);
  outputView->timeToRePlotAcc();
  outputView->timeToRePlotAng();
  EXPECT_TRUE(saveScreen(outputView, "imu-view-live"));

  // Pausing writes what was buffered: the header and every version-3 sample, in order.
  panel->findChild<QPushButton*>("pushButtonStartPause")->click();
  const QStringList written = lines(fileContent(recordFile));
  ASSERT_EQ(written.size(), kImuRecordHeaderLines + kSamples) << recordFile.toStdString();
  for (int i = 0; i < kSamples; ++i) {
    EXPECT_EQ(written[kImuRecordHeaderLines + i], imuRecordDataLine(stream.sent[Kind::Single][i])) << "line " << i;
  }

  // A new connection hides the unlocked range controls and numbers the samples from 1 again.
  outputView->getVerificationIMU();
  action("actionConnect")->setChecked(false);
  receiver->stop();
  plugIn(recording, kPlayRate);
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  EXPECT_FALSE(rangeControlsShown(outputView));
  EXPECT_EQ(outputView->findChild<QDoubleSpinBox*>("doubleSpinBoxACCYRMax")->value(), OutPutPlot::kAccRangeLimit);
  ASSERT_TRUE(viewsReach(window.get(), kSamples));
  QTest::qWait(2 * OutPutPlot::kIntakeIntervalMs);
  expectEachViewHoldsItsKind(window.get(), stream);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ReplayTest, AReplayedImuStreamFillsTheViewsAsTheModuleDid) {
  const rbx_imu_stream::Stream stream = rbx_imu_stream::made_stream(kSamples);
  const QByteArray bytes = asBytes(stream.bytes);
  startReplay(writeFile("imu.bin", bytes), true, 0);
  ASSERT_TRUE(bar->isPlaying());
  ASSERT_TRUE(tickToTheEnd(bytes.size()));
  ASSERT_TRUE(viewsReach(window.get(), kSamples));
  QTest::qWait(2 * OutPutPlot::kIntakeIntervalMs);
  expectEachViewHoldsItsKind(window.get(), stream);
}

// The parser thread waits in each IMU emission until the GUI thread has taken the sample. Closing the window or
// stopping the replay (which ends a source as a disconnection does) while it waits neither hangs nor lets the
// rest of the flood through.
TEST_F(ReplayTest, ClosingOrStoppingWhileTheParserWaitsOnAnImuViewEnds) {
  const QString flood = writeFile("flood.bin", asBytes(rbx_imu_stream::made_stream(kFloodSamples).bytes));
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "stopping");
    std::atomic<int> taken{0};
    QObject::connect(window->findChild<Q_RBX*>(), &Q_RBX::obtained_RBX_SEN_IMU, [&] { ++taken; });
    startReplay(flood, true, kMaxSpeedIndex);
    ASSERT_TRUE(bar->isPlaying());
    // Once samples are taken, the GUI thread stops serving: the parser thread, a whole chunk of samples before
    // it, waits in its next emission.
    ASSERT_TRUE(waitUntil([&] { return taken.load() > 0; }, kSlowMs));
    QThread::msleep(kBlockedMs);
    const int blockedAt = taken.load();
    QThread::msleep(kBlockedMs);
    ASSERT_EQ(taken.load(), blockedAt);
    ASSERT_LT(blockedAt, kFloodSamples);

    QElapsedTimer clock;
    clock.start();
    if (closing) {
      window->close();
      window.reset();
      EXPECT_LT(clock.elapsed(), kHangMs);
      return;
    }
    bar->stopButton()->click();
    EXPECT_FALSE(bar->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !dv_global::instance()->isParserBusy(); }, kSlowMs));
    const int afterwards = taken.load();
    QTest::qWait(kBlockedMs);
    EXPECT_EQ(taken.load(), afterwards);
    EXPECT_LT(afterwards, kFloodSamples);
    QObject::disconnect(window->findChild<Q_RBX*>(), &Q_RBX::obtained_RBX_SEN_IMU, nullptr, nullptr);
  }
}

}  // namespace
}  // namespace dv::test
