// DRAVO2: prepares the folders, names this run's database and dump folder, shows the main window, opens
// the program log and routes every Qt message into it, then runs the event loop.
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QDir>
#include <chrono>

#include "crash_dump_handler.h"
#include "dv_global.h"
#include "log_flusher.h"
#include "mainwindow.h"
#include "null_stream.h"
#include "program_log.h"
#include "running_copies.h"
#include "startup.h"
#include "termination_signals.h"

namespace {
constexpr std::chrono::seconds kLogFlushInterval{5};

// The FusionEngine client's stream that takes what is written and keeps nothing, there for the whole run.
point_one::fusion_engine::common::NullStream nullStream;
}  // namespace

// Exported so that the crash dump names the program's first frame.
__attribute__((visibility("default"))) int main(int argc, char* argv[]) {
  // Relative to the folder the program was started from.
  createMissingFolders(QDir(QStringLiteral("./")), startFolders());

  // The map view's web engine shares its GL context; this must precede the application object.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // A termination request closes the program as its window's close button does; one that arrives during
  // start-up is served once the event loop runs.
  dv::TerminationSignals termination;
  QObject::connect(&termination, &dv::TerminationSignals::received, [](int signal) {
    qInfo("Termination signal %d: closing.", signal);
    QApplication::closeAllWindows();
  });
  useProgramStyle();
  QApplication::setFont(programFont());
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganizationDomain));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  registerMetaTypes();

  // From here on every relative path resolves against the program's folder.
  const QString appDir = QCoreApplication::applicationDirPath();
  QDir::setCurrent(appDir);
  preparePrivateData(appDir);

  const QDateTime start = QDateTime::currentDateTime();
  ClaimedPath database = claimDatabasePath(databasePath(appDir, QCoreApplication::applicationName(), start));
  dv_global::instance()->setDatabasePath(database.path);
  CrashDumpHandler::instance().setDumpPath(dumpFolder(appDir, start));

  auto* window = new MainWindow;
  window->setWindowTitle(versionedTitle());
  window->show();

  const dv::NumberedLock logNumber = claimProgramLogNumber(dv::countRunningCopies(QCoreApplication::applicationName()));
  createProgramLog(programLogPath(logNumber.number));
  spdlog::set_level(spdlog::level::debug);
  qInstallMessageHandler(messageHandler);
  LogFlusher flusher(kLogFlushInterval);

  // The window is never deleted; its threads must end while the process can still wait for them.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [window, &database, &flusher] {
    window->shutdown();
    database.lock.removeAndRelease();  // the database of a run is never looked for again
    flusher.stop();
    spdlog::shutdown();
  });
  return app.exec();
}
