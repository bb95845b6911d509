// Start-up of the real program, from the process start to the program log's creation, which follows the
// main window's show. Runs a copy in a folder of its own and closes it after each start by a termination
// request; only the way up is timed. Once on the offscreen platform, and once on an X server as a user's screen
// (a virtual one of the benchmark's own, 1920 x 1080 at 96 dpi), where the start also loads the X platform's
// libraries and talks to the server.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include "virtual_display.h"

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kExitTimeoutMs = 30000;
constexpr unsigned long kPollUs = 500;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kDotsPerInch = 96;

// The copy's own program log. Its number counts the copies running on the whole machine, so it is whichever
// "DRAVO(n).log" appears in the copy's own folder.
QStringList ownLogs(const QDir& programFolder) {
  return QDir(programFolder.filePath("logFile")).entryList({"DRAVO(*).log"}, QDir::Files);
}

QString copyProgram(const QDir& target) {
  const QFileInfo program(DRAVO_PROGRAM);
  for (const QString& library : program.dir().entryList({"*.so", "*.so.*"}, QDir::Files)) {
    QFile::copy(program.dir().filePath(library), target.filePath(library));
  }
  QFile::copy(program.filePath(), target.filePath(program.fileName()));
  return target.filePath(program.fileName());
}

// Starts with `platform`'s variables over the benchmark's own environment.
void measureStarts(benchmark::State& state, const QProcessEnvironment& platform) {
  QTemporaryDir folder;
  const QDir programFolder(folder.path());
  const QString program = copyProgram(programFolder);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(platform);

  for (auto _ : state) {
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setWorkingDirectory(folder.path());
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    copy.start(program, QStringList());
    while (ownLogs(programFolder).isEmpty() && clock.elapsed() < kStartTimeoutMs) QThread::usleep(kPollUs);
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);

    copy.terminate();
    const QStringList logs = ownLogs(programFolder);
    if (!copy.waitForFinished(kExitTimeoutMs) || logs.isEmpty()) {
      copy.kill();
      copy.waitForFinished();
      state.SkipWithError("the program did not start and close as expected");
      break;
    }
    for (const QString& log : logs) QFile::remove(programFolder.filePath("logFile/" + log));
  }
}

void BM_StartToShownWindow(benchmark::State& state) {
  QProcessEnvironment offscreen;
  offscreen.insert("QT_QPA_PLATFORM", "offscreen");
  measureStarts(state, offscreen);
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToShownWindowOnX(benchmark::State& state) {
  if (!dv::test::VirtualDisplay::installed()) {
    state.SkipWithError("no virtual X server (Xvfb) installed");
    return;
  }
  const dv::test::VirtualDisplay display(QSize(kScreenWidth, kScreenHeight), kDotsPerInch);
  if (display.name().isEmpty()) {
    state.SkipWithError("the virtual X server did not start");
    return;
  }
  QProcessEnvironment screen;
  screen.insert("QT_QPA_PLATFORM", "xcb");
  screen.insert("DISPLAY", display.name());
  measureStarts(state, screen);
}
BENCHMARK(BM_StartToShownWindowOnX)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
