// Loading a module through the firmware window, against the device simulator on a pseudo-terminal that takes
// bytes at the line's rate (baud/10), with every line of the flasher shown: the window must not slow the
// flasher. The same download by the flasher alone is the reference. Both are measured as the simulator sees the
// image arrive: from its first chunk to the last, by its own clock. Five paths: the evaluation board, an AG3352
// package at 921600, the KT5030 download (its firmware stage at 460800), an HD module's cyfm package in user
// mode at 460800 and an STA8100 image at 115200.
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
#include "hd_session.h"
#include "package_session.h"
#include "quart.h"

namespace {

using namespace flash_test;

constexpr std::size_t kImageSize = 1 << 20;
// A user-mode package under 512,000 bytes, and the STA8100 image.
constexpr std::size_t kHdImageSize = 480 * 1024;
constexpr std::size_t kTeseoImageSize = 256 * 1024;
// The rate of the connection the window hands over, which the HD and Teseo pages pass on.
constexpr int kConnectionBaud = 115200;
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

// One way of loading an image.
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
  std::size_t imageSize = kImageSize;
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

Prepared hdUserPackage(const scratch_folder& folder) {
  const std::string package = make_package(folder, "firmware.cyfm", image_bytes(kHdImageSize));
  return {{"-m", "HX13TAA", "-f", package, "-b", std::to_string(kConnectionBaud), "-t", "user"},
          {{"user_firmwarePath", QString::fromStdString(package)}}};
}

Prepared sta8100Image(const scratch_folder& folder) {
  const std::string image = folder.write("image.bin", image_bytes(kTeseoImageSize));
  return {{"-m", "HX8TAR", "-f", image, "-b", std::to_string(kConnectionBaud), "-t", "recovery"},
          {{"gnss_firmwarePath", QString::fromStdString(image)}}};
}

const Path kEvaluationBoard = {"HXEVB(00)", 99, 921600, {}, evaluationBoard, nullptr,
                               "block 0 ", 5120, "flashed " + std::to_string(kImageSize)};
const Path kAg3352 = {"HX23T(AA)", 14, 921600, {"--chip", "ag3352"}, ag3352Package, nullptr,
                      "write 0x08000000", 4096, "write 0x080FF000"};
const Path kKt5030 = {"HX6T(03)", 102, 460800, {}, kt5030Download, "actionDownload",
                      "xblock firmware 1", 1024, "loaded firmware " + std::to_string(kImageSize)};
const Path kHdUser = {"HX13T(AA)", 55, 460800, {"--chip", "hd8xx0-1"}, hdUserPackage, nullptr,
                      "data 1", 1024, "flashed " + std::to_string(kHdImageSize), kHdImageSize};
const Path kSta8100 = {"HX8T(AR)", 91, 115200, {"--chip", "sta8100"}, sta8100Image, nullptr,
                       "chunk 0 ", 16384, "flashed " + std::to_string(kTeseoImageSize), kTeseoImageSize};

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
  return first >= 0 && last > first ? (path.imageSize - path.firstChunkSize) / (last - first) : 0.0;
}

void report(benchmark::State& state, const Path& path, double rate) {
  state.SetIterationTime(rate > 0 ? path.imageSize / rate : 0);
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
    port.setBaudRate(kConnectionBaud);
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

// Each run takes as long as the line needs (about 12 seconds at 921600, 25 at 460800, 11 for the HD package and
// 23 for the STA8100 image at their rates); three of each tell a busy machine's stalls from the window's own cost.
#define FIRMWARE_PATH_BENCHMARK(function, name, path) \
  BENCHMARK_CAPTURE(function, name, path)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)
FIRMWARE_PATH_BENCHMARK(FlasherAlone, EvaluationBoardAt921600, kEvaluationBoard);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, EvaluationBoardAt921600, kEvaluationBoard);
FIRMWARE_PATH_BENCHMARK(FlasherAlone, Ag3352At921600, kAg3352);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, Ag3352At921600, kAg3352);
FIRMWARE_PATH_BENCHMARK(FlasherAlone, Kt5030DownloadAt460800, kKt5030);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, Kt5030DownloadAt460800, kKt5030);
FIRMWARE_PATH_BENCHMARK(FlasherAlone, HdUserModeAt460800, kHdUser);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, HdUserModeAt460800, kHdUser);
FIRMWARE_PATH_BENCHMARK(FlasherAlone, Sta8100At115200, kSta8100);
FIRMWARE_PATH_BENCHMARK(FirmwareWindow, Sta8100At115200, kSta8100);
