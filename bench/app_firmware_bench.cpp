// Loading a module through the firmware window, against the device simulator on a pseudo-terminal that takes
// bytes at the line's rate (baud/10), with every line of the flasher shown: the window must not slow the
// flasher. The same download by the flasher alone is the reference. Both are measured as the simulator sees the
// image arrive: from its first chunk to the last, by its own clock. Three paths: the evaluation board, an AG3352
// package at 921600 and the KT5030 download (its firmware stage at 460800).
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <filesystem>

#include "app_bench_application.h"
#include "child_program.h"
#include "dv_global.h"
#include "firmware_download.h"
#include "firmware_download_info.h"
#include "flash_device.h"
#include "flash_support.h"
#include "package_session.h"
#include "quart.h"

namespace {

using namespace flash_test;

constexpr std::size_t kImageSize = 1 << 20;
constexpr std::size_t kLoaderSize = 36 + 16 * 1024;
constexpr int kRunLimitMs = 180000;
constexpr double kBitsPerByteOnLine = 10.0;
const std::string kSimulatorLimit = "300";

// The folder the window looks for its flasher in: "<folder>/firmware/dravo_flash".
QString programFolder() {
  QDir programs = QFileInfo(QStringLiteral(FLASH_PROGRAM)).absoluteDir();
  programs.cdUp();
  return programs.path();
}

// What one path needs in the scratch folder: the flasher's own options (all but -p) and the page's settings.
struct Prepared {
  std::vector<std::string> flasherOptions;
  std::vector<std::pair<QString, QString>> pageSettings;
};

// One way of loading the 1 MiB image.
struct Path {
  QString model;  // as DRAVO2 names it
  int modelId;
  int baud;                            // of the line while the image goes
  std::vector<std::string> simulator;  // the simulator's options besides --flash
  Prepared (*prepare)(const scratch_folder&);
  const char* pageAction;  // the page's operation to choose, if any
  // The image in the simulator's events: the first chunk (a prefix) and its size, and the event after the last.
  std::string firstChunk;
  std::size_t firstChunkSize;
  std::string lastEvent;
};

Prepared evaluationBoard(const scratch_folder& folder) {
  const std::string image = folder.write("image.bin", image_bytes(kImageSize));
  return {{"-m", "HXEVB00", "-b", "921600", "-f", image},
          {{"MCU_Upgrade_firmwarePath", QString::fromStdString(image)}, {"MCU_Upgrade_downloadrate", "921600"}}};
}

// The image and a one-byte configuration after it; the download agent where the window's page names it.
Prepared ag3352Package(const scratch_folder& folder) {
  std::filesystem::create_directory(folder.path("package"));
  folder.write("package/firmware.bin", image_bytes(kImageSize));
  folder.write("package/gnss_config.bin", image_bytes(1));
  const std::string list =
      download_list({{"firmware.bin", kFlashBase, kImageSize}, {"gnss_config.bin", kFlashBase + kImageSize, 1}});
  const std::string listPath =
      folder.write("package/flash_download.cfg", std::vector<std::uint8_t>(list.begin(), list.end()));
  const QString agent =
      dv::childProgramPath(QStringLiteral("firmware"), QStringLiteral("dafile/921600/slave_da_921600.bin"));
  QDir().mkpath(QFileInfo(agent).path());
  QFile file(agent);
  if (file.open(QIODevice::WriteOnly)) {
    const std::vector<std::uint8_t> bytes = image_bytes(da_size(chip::ag3352, 921600));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  return {{"-m", "HX23TAA", "-b", "921600", "-d", folder.path("package"), "-s", agent.toStdString()},
          {{"_firmwarePath", QString::fromStdString(listPath)}, {"_downloadrate", "921600"}}};
}

Prepared kt5030Download(const scratch_folder& folder) {
  const std::string image = folder.write("firmware.pkg", image_bytes(kImageSize));
  const std::string loader = folder.write("loader.pkg", image_bytes(kLoaderSize));
  return {{"-m", "HX6T03", "-L", loader, "-f", image, "-t", "DL"},
          {{"DL_loaderPath", QString::fromStdString(loader)}, {"DL_firmwarePath", QString::fromStdString(image)}}};
}

const Path kEvaluationBoard = {"HXEVB(00)", 99, 921600, {}, evaluationBoard, nullptr,
                               "block 0 ", 5120, "flashed " + std::to_string(kImageSize)};
const Path kAg3352 = {"HX23T(AA)", 14, 921600, {"--chip", "ag3352"}, ag3352Package, nullptr,
                      "write 0x08000000", 4096, "write 0x080FF000"};
const Path kKt5030 = {"HX6T(03)", 102, 460800, {}, kt5030Download, "actionDownload",
                      "xblock firmware 1", 1024, "loaded firmware " + std::to_string(kImageSize)};

flash_device startSimulator(const Path& path, const scratch_folder& folder) {
  std::vector<std::string> options = {"--pace", "--flash", folder.path("flash.bin"), "--time-limit", kSimulatorLimit};
  options.insert(options.end(), path.simulator.begin(), path.simulator.end());
  return flash_device(options);
}

// Image bytes per second from the simulator's first chunk to its last; 0 when the image did not all arrive.
double simulatorRate(const flash_device& device, const Path& path) {
  double first = -1;
  double last = -1;
  for (const auto& [seconds, text] : device.timed_events()) {
    if (first < 0 && text.rfind(path.firstChunk, 0) == 0) first = seconds;
    if (text == path.lastEvent) last = seconds;
  }
  return first >= 0 && last > first ? (kImageSize - path.firstChunkSize) / (last - first) : 0.0;
}

void report(benchmark::State& state, const Path& path, double rate) {
  state.SetIterationTime(rate > 0 ? kImageSize / rate : 0);
  state.counters["image_bytes_per_s"] = rate;
  state.counters["share_of_line_pct"] = 100.0 * rate / (path.baud / kBitsPerByteOnLine);
}

void FlasherAlone(benchmark::State& state, const Path& path) {
  dv::setChildProgramFolder(programFolder());
  for (auto _ : state) {
    scratch_folder folder;
    const Prepared prepared = path.prepare(folder);
    flash_device device = startSimulator(path, folder);
    // The port first, as the window passes it: the KT5030 routines read no option after "-t" and its mode.
    std::vector<std::string> arguments = {"-p", device.port()};
    arguments.insert(arguments.end(), prepared.flasherOptions.begin(), prepared.flasherOptions.end());
    // Its lines go to a file: a reader woken twice a chunk would compete with the two ends of the line.
    const run_result run = run_flash(FLASH_PROGRAM, arguments, kRunLimitMs, folder.path("output.txt"));
    device.stop();
    const double rate = simulatorRate(device, path);
    if (!run.finished || rate <= 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, path, rate);
  }
}

// The window's surroundings: settings and logs in a scratch folder, the path's module as the connected model.
class WindowRun {
 public:
  WindowRun(const scratch_folder& folder, const Path& path, const Prepared& prepared) {
    dv_global* global = dv_global::instance();
    previousConfig = global->configPath();
    previousFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder.path("")));
    QDir().mkpath(QStringLiteral("logFile"));
    global->setConfigPath(QString::fromStdString(folder.path("Config.ini")));
    global->setCurrnetModule(dv::module_Info(path.modelId));
    global->setCurrnetModuleStr(path.model);
    QSettings settings(global->configPath(), QSettings::IniFormat);
    for (const auto& [key, value] : prepared.pageSettings) {
      settings.setValue(QStringLiteral("flashtool%1/%2").arg(path.model, key), value);
    }
  }
  ~WindowRun() {
    dv_global::instance()->setConfigPath(previousConfig);
    QDir::setCurrent(previousFolder);
  }

 private:
  QString previousConfig;
  QString previousFolder;
};

void FirmwareWindow(benchmark::State& state, const Path& path) {
  ensureApplication();
  dv::setChildProgramFolder(programFolder());
  for (auto _ : state) {
    scratch_folder folder;
    const Prepared prepared = path.prepare(folder);
    flash_device device = startSimulator(path, folder);
    WindowRun surroundings(folder, path, prepared);
    QUart port;
    port.setPortName(QString::fromStdString(device.port()));
    if (!port.open()) {
      state.SkipWithError("the port did not open");
      return;
    }
    double secondsToSuccess = -1;
    bool finished = false;
    {
      QFirmwareDownload window;
      window.setSerialPort(&port);
      window.setPortName(port.portName());
      window.showFlashTool();
      if (path.pageAction != nullptr) window.findChild<QAction*>(path.pageAction)->trigger();
      window.show();
      QElapsedTimer sinceStart;
      QEventLoop loop;
      QObject::connect(window.statusView(), &QFirmwareDownloadInfo::downloadInfoChanged,
                       [&](QFirmwareDownloadInfo::DownloadStatus status, const QString&) {
                         if (status == QFirmwareDownloadInfo::Success) secondsToSuccess = sinceStart.elapsed() / 1000.0;
                       });
      QObject::connect(&window, &QFirmwareDownload::finishedChanged, [&] {
        finished = true;
        loop.quit();
      });
      QTimer::singleShot(kRunLimitMs, &loop, &QEventLoop::quit);
      sinceStart.start();
      window.statusView()->findChild<QPushButton*>(QStringLiteral("pushButton_start"))->click();
      if (!finished) loop.exec();
    }
    device.stop();
    const double rate = simulatorRate(device, path);
    if (!finished || secondsToSuccess < 0 || rate <= 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, path, rate);
    state.counters["start_to_success_s"] = secondsToSuccess;
  }
}

}  // namespace

// Each run takes as long as the line needs (about 12 seconds at 921600, 25 at 460800); three of each tell a busy
// machine's stalls from the window's own cost.
#define FIRMWARE_PATH_BENCHMARK(function, name, path) \
  BENCHMARK_CAPTURE(function, name, path)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)
FIRMWARE_PATH_BENCHMARK(FlasherAlone, EvaluationBoardAt921600, kEvaluationBoard);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, EvaluationBoardAt921600, kEvaluationBoard);
FIRMWARE_PATH_BENCHMARK(FlasherAlone, Ag3352At921600, kAg3352);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, Ag3352At921600, kAg3352);
FIRMWARE_PATH_BENCHMARK(FlasherAlone, Kt5030DownloadAt460800, kKt5030);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, Kt5030DownloadAt460800, kKt5030);
