// Parsed frames of the recordings through the main window's dispatch into the console's packet table: each
// frame's handler builds its row and hands it over (the parser thread's share), then the window takes the rows
// in batches and the console's flush puts them into the shown table (the GUI thread's share). Both run on this
// one thread here; each share is reported as rows per second of this thread's processor time.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app_bench_application.h"
#include "base_table_view.h"
#include "dravo_com.h"
#include "mainwindow.h"
#include "packet_rows.h"
#include "q_nmea.h"
#include "q_rtcm3.h"
#include "rtcm3_records.h"
#include "sim_receiver.h"
#include "startup.h"
#include "table_view_ui.h"

namespace {

const char* const kCaptures[] = {"/gpsd/ublox-zed-f9p-nmea.log", "/gpsd/nmea-rtk.log", "/gpsd/ublox-zed-f9t-rtcm3.log",
                                 "/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", "/pyrtcm/pygpsdata-MIXED-RTCM3.log"};
// Rows per pass: under the table's bound, so that no pass empties it.
constexpr int kRowsPerPass = 20000;
constexpr int kDispatchPollMs = 1;

// A record of any kind the handlers read, zeroed but for the classified frame at its head; MSM lists stay
// empty, so releasing them is harmless however often a pass repeats.
union AnyRecord {
  LUMO_NMEA_Base_T nmea;
  LUMO_RTCM3_MSG_Base_T rtcm;
  LUMO_RTCM3_MSG_999_Base_T rtcm999;
  LUMO_RTCM3_MSG_MSM4_T msm4;
  LUMO_RTCM3_MSG_MSM7_T msm7;
  LUMO_RTCM3_MSG_1019_T gps;
  LUMO_RTCM3_MSG_1042_T beidou;
  LUMO_RTCM3_MSG_1044_T qzss;
  LUMO_RTCM3_MSG_999_EPVT_T epvt;
  LUMO_RTCM3_MSG_999_RCC_T rcc;
};

using Frame = std::function<void(MainWindow&)>;

template <typename Head>
Frame keep(const Head& head, void (MainWindow::*handler)(Head*)) {
  auto record = std::make_shared<AnyRecord>();
  std::memset(record.get(), 0, sizeof(AnyRecord));
  std::memcpy(record.get(), &head, sizeof head);
  return [record, handler](MainWindow& window) { (window.*handler)(reinterpret_cast<Head*>(record.get())); };
}

// Every frame the front ends find in the recordings, as a call of its handler.
std::vector<Frame> recordedFrames() {
  std::vector<Frame> frames;
  Q_NMEA nmea;
  Q_RTCM3 rtcm;
  QObject::connect(&nmea, &Q_NMEA::parserExtractChanged,
                   [&](LUMO_NMEA_Base_T* base) { frames.push_back(keep(*base, &MainWindow::onNmeaSentence)); });
  QObject::connect(&rtcm, &Q_RTCM3::parserExtractChanged,
                   [&](LUMO_RTCM3_MSG_Base_T* base) { frames.push_back(keep(*base, &MainWindow::onRtcmMessage)); });
  QObject::connect(&rtcm, &Q_RTCM3::parser999ExtractChanged, [&](LUMO_RTCM3_MSG_999_Base_T* base) {
    frames.push_back(keep(*base, &MainWindow::onRtcm999Message));
  });
  for (const char* capture : kCaptures) {
    for (const char byte : SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR) + capture)) {
      nmea.input(byte);
      rtcm.input(byte);
    }
  }
  return frames;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void runEventLoopUntil(const std::function<bool()>& done) {
  while (!done()) {
    QEventLoop loop;
    QTimer::singleShot(kDispatchPollMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void DispatchIntoPacketRows(benchmark::State& state) {
  ensureApplication();
  registerMetaTypes();
  QTemporaryDir folder;
  const QString previousFolder = QDir::currentPath();
  QDir::setCurrent(folder.path());
  dv_global::instance()->setConfigPath(folder.filePath("Config/Config.ini"));
  const std::vector<Frame> frames = recordedFrames();
  if (frames.empty()) {
    state.SkipWithError("no frames in the recordings");
    return;
  }

  auto window = std::make_unique<MainWindow>();
  window->show();
  window->findChild<QAction*>("actionDavovo")->trigger();
  window->findChild<DRAVO_COM*>()->findChild<QTabWidget*>()->setCurrentIndex(1);
  const QAbstractItemModel* table = window->findChild<Table_view_ui*>()->table()->model();

  quint64 rows = 0;
  double parserSeconds = 0, guiSeconds = 0;
  for (auto _ : state) {
    const double start = threadSeconds();
    const quint64 before = window->deliveredRows();
    for (int i = 0; i < kRowsPerPass; ++i) frames[static_cast<std::size_t>(i) % frames.size()](*window);
    const double built = threadSeconds();
    runEventLoopUntil([&] { return window->deliveredRows() == before + kRowsPerPass; });
    // Into the table at the console's next flush.
    runEventLoopUntil([&] { return table->rowCount() == kRowsPerPass; });
    state.SetIterationTime(built - start);
    parserSeconds += built - start;
    guiSeconds += threadSeconds() - built;
    rows += kRowsPerPass;
    window->findChild<DRAVO_COM*>()->clearAll();
  }
  state.counters["frames_recorded"] = static_cast<double>(frames.size());
  state.counters["rows_per_s"] = static_cast<double>(rows) / parserSeconds;
  state.counters["rows_to_table_per_s"] = static_cast<double>(rows) / guiSeconds;
  state.counters["rows_dropped"] =
      static_cast<double>(window->droppedRows() + window->findChild<DRAVO_COM*>()->droppedRows());
  window.reset();
  QDir::setCurrent(previousFolder);
}

// The median of several runs: other work on the machine weighs on single runs.
BENCHMARK(DispatchIntoPacketRows)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One flush of the console under a flood: the table holds more than its bound, so it is emptied and takes a
// whole table's worth of rows at once, shown. The time is what the GUI thread spends on it.
void PacketTableFullFlush(benchmark::State& state) {
  ensureApplication();
  QTemporaryDir folder;
  dv_global::instance()->setConfigPath(folder.filePath("Config/Config.ini"));
  QVector<table_view_s> recorded;
  {
    Q_NMEA nmea;
    QObject::connect(&nmea, &Q_NMEA::parserExtractChanged,
                     [&](LUMO_NMEA_Base_T* base) { recorded.append(makeNmeaRow(*base, QDateTime::currentDateTime())); });
    for (const char byte : SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR) + kCaptures[0])) nmea.input(byte);
  }
  QVector<table_view_s> rows;
  while (rows.size() < Table_view_ui::kMaxRows) rows += recorded.mid(0, Table_view_ui::kMaxRows - rows.size());
  Table_view_ui page;
  page.resize(1000, 600);
  page.show();
  QVector<table_view_s> aboveTheBound = rows + recorded.mid(0, 1);
  page.insertRows(aboveTheBound);
  QCoreApplication::processEvents();
  // Each flush's rows hold text of their own, as rows from the parser do, so emptying the table frees it.
  const auto ownCopy = [&rows] {
    QVector<table_view_s> copy = rows;
    for (table_view_s& row : copy) {
      row.HEX = QString(row.HEX.constData(), row.HEX.size());
      row.data = QByteArray(row.data.constData(), row.data.size());
      row.Type = QString(row.Type.constData(), row.Type.size());
    }
    return copy;
  };
  QVector<table_view_s> batch = ownCopy();
  for (auto _ : state) {
    page.insertRows(batch);
    QCoreApplication::processEvents();  // and the table shows them
    state.PauseTiming();
    QVector<table_view_s> one = recorded.mid(0, 1);
    page.insertRows(one);  // above the bound again for the next flush
    QCoreApplication::processEvents();
    batch = ownCopy();
    state.ResumeTiming();
  }
  state.counters["rows_per_flush"] = Table_view_ui::kMaxRows;
}

BENCHMARK(PacketTableFullFlush)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
