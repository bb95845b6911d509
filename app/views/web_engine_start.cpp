#include "web_engine_start.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

const char* const kNoSandboxSwitch = "--no-sandbox";
const char* const kDisableSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";
const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const char* const kHelperPathVariable = "QTWEBENGINEPROCESS_PATH";
const char* const kHelperProgram = "QtWebEngineProcess";

bool hasNoSandboxSwitch(const QStringList& words) {
  const QString name = QLatin1String(kNoSandboxSwitch);
  for (const QString& word : words) {
    if (word == name || word.startsWith(name + QLatin1Char('='))) return true;
  }
  return false;
}

// The engine takes its sandbox off when its variable is set to anything, even empty, or when its switch is among
// its flags or the program's arguments.
bool sandboxSwitchedOff(const WebEngineStartConditions& conditions) {
  const QProcessEnvironment& environment = conditions.environment;
  if (environment.contains(QLatin1String(kDisableSandboxVariable))) return true;
  const QStringList flags = environment.value(QLatin1String(kFlagsVariable)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return hasNoSandboxSwitch(flags) || hasNoSandboxSwitch(conditions.arguments);
}

// Missing only when no place the engine may look holds it: the file its variable names, and the folders.
bool helperProgramFound(const WebEngineStartConditions& conditions) {
  const QString named = conditions.environment.value(QLatin1String(kHelperPathVariable));
  if (!named.isEmpty() && QFileInfo::exists(named)) return true;
  for (const QString& folder : conditions.helperFolders) {
    if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(kHelperProgram)))) return true;
  }
  return false;
}

}  // namespace

WebEngineStartConditions currentWebEngineStartConditions() {
  return {::geteuid() == 0, QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments(),
          {QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath), QCoreApplication::applicationDirPath()}};
}

QString webEngineStartObstacle(const WebEngineStartConditions& conditions) {
  if (conditions.asRoot && !sandboxSwitchedOff(conditions)) return QStringLiteral("when DRAVO2 runs as root");
  if (!helperProgramFound(conditions)) {
    return QStringLiteral("without the web engine's helper program %1").arg(QLatin1String(kHelperProgram));
  }
  return {};
}

QString mapUnavailableNotice(const QString& obstacle) {
  return QStringLiteral("The online map is not available %1").arg(obstacle);
}
