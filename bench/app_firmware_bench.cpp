// Loading the evaluation board through the firmware window, against the device simulator on a pseudo-terminal
// that takes bytes at the line's rate (baud/10), with every line of the flasher shown: the window must not slow
// the flasher. The same download by the flasher alone is the reference. Both are measured as the simulator
// sees the image arrive: from its first block to the last, by its own clock.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app_bench_application.h"
#include "child_program.h"
#include "dv_global.h"
#include "firmware_download.h"
#include "firmware_download_info.h"
#include "flash_device.h"
#include "flash_support.h"
#include "quart.h"

namespace {

using namespace flash_test;

constexpr std::size_t kImageSize = 1 << 20;
constexpr int kBaud = 921600;
constexpr int kRunLimitMs = 180000;
constexpr double kBitsPerByteOnLine = 10.0;
const QString kModel = QStringLiteral("HXEVB(00)");
constexpr int kModelId = 99;

// Image bytes per second from the simulator's first block to its last, and whether it got the whole image.
double simulatorRate(const flash_device& device) {
  double first = -1;
  double last = -1;
  std::size_t firstLength = 0;
  bool flashed = false;
  for (const auto& [seconds, text] : device.timed_events()) {
    if (text.rfind("block 0 ", 0) == 0) {
      first = seconds;
      firstLength = std::stoul(text.substr(text.rfind(' ') + 1));
    }
    if (text == "flashed " + std::to_string(kImageSize)) {
      last = seconds;
      flashed = true;
    }
  }
  return flashed && last > first && first >= 0 ? (kImageSize - firstLength) / (last - first) : 0.0;
}

void report(benchmark::State& state, double rate) {
  state.SetIterationTime(rate > 0 ? kImageSize / rate : 0);
  state.counters["image_bytes_per_s"] = rate;
  state.counters["share_of_line_pct"] = 100.0 * rate / (kBaud / kBitsPerByteOnLine);
}

void FlasherAloneEvaluationBoardAt921600(benchmark::State& state) {
  for (auto _ : state) {
    scratch_folder folder;
    const std::string image = folder.write("image.bin", image_bytes(kImageSize));
    flash_device device({"--pace", "--flash", folder.path("flash.bin"), "--time-limit", "300"});
    const run_result run = run_flash(FLASH_PROGRAM, {"-m", "HXEVB00", "-b", std::to_string(kBaud), "-p", device.port(),
                                                     "-f", image},
                                     kRunLimitMs, folder.path("output.txt"));
    device.stop();
    const double rate = simulatorRate(device);
    if (!run.finished || rate <= 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, rate);
  }
}

// The window's surroundings: settings and logs in a scratch folder, the board as the connected model.
class WindowRun {
 public:
  explicit WindowRun(const scratch_folder& folder, const std::string& image) {
    dv_global* global = dv_global::instance();
    previousConfig = global->configPath();
    previousFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder.path("")));
    QDir().mkpath(QStringLiteral("logFile"));
    global->setConfigPath(QString::fromStdString(folder.path("Config.ini")));
    global->setCurrnetModule(dv::module_Info(kModelId));
    global->setCurrnetModuleStr(kModel);
    QSettings settings(global->configPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("flashtoolHXEVB(00)/MCU_Upgrade_firmwarePath"), QString::fromStdString(image));
    settings.setValue(QStringLiteral("flashtoolHXEVB(00)/MCU_Upgrade_downloadrate"), QString::number(kBaud));
  }
  ~WindowRun() {
    dv_global::instance()->setConfigPath(previousConfig);
    QDir::setCurrent(previousFolder);
  }

 private:
  QString previousConfig;
  QString previousFolder;
};

void FirmwareWindowEvaluationBoardAt921600(benchmark::State& state) {
  ensureApplication();
  for (auto _ : state) {
    scratch_folder folder;
    const std::string image = folder.write("image.bin", image_bytes(kImageSize));
    flash_device device({"--pace", "--flash", folder.path("flash.bin"), "--time-limit", "300"});
    WindowRun surroundings(folder, image);
    QUart port;
    port.setPortName(QString::fromStdString(device.port()));
    if (!port.open()) {
      state.SkipWithError("the port did not open");
      return;
    }
    double secondsToSuccess = -1;
    bool finished = false;
    {
      // The flasher of this build, where the window looks for it: "<folder>/firmware/dravo_flash".
      QDir programs = QFileInfo(QStringLiteral(FLASH_PROGRAM)).absoluteDir();
      programs.cdUp();
      dv::setChildProgramFolder(programs.path());
      QFirmwareDownload window;
      window.setSerialPort(&port);
      window.setPortName(port.portName());
      window.showFlashTool();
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
    const double rate = simulatorRate(device);
    if (!finished || secondsToSuccess < 0 || rate <= 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, rate);
    state.counters["start_to_success_s"] = secondsToSuccess;
  }
}

}  // namespace

// Each run takes as long as the line needs (about 12 seconds); three of each tell a busy machine's stalls from
// the window's own cost.
BENCHMARK(FlasherAloneEvaluationBoardAt921600)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(FirmwareWindowEvaluationBoardAt921600)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
