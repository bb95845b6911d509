#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QMetaType>

#include "dv_global.h"
#include "nmea_s.h"
#include "program_log.h"
#include "prvl_s.h"
#include "private_files.h"
#include "program_style.h"
#include "pstm_s.h"
#include "q_rbx.h"
#include "sat_records.h"
#include "valid_value.h"

namespace {
const QString kDatabaseNamePattern = QStringLiteral("%1/database/ %2-%3");
const QString kDatabaseTimeFormat = QStringLiteral("ddhhmmss");
const QString kDumpFolderPattern = QStringLiteral("%1/dump/%2");
const QString kDumpTimeFormat = QStringLiteral("yyyyMMddhhmmss");
const QString kTitlePattern = QStringLiteral("DRAVO V%1.%2");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kDatabaseFolder = QStringLiteral("database");
const QString kDumpFolder = QStringLiteral("dump");
}  // namespace

QFont programFont() {
  QFont font(QString::fromLatin1(kProgramFontFamily));
  font.setPointSize(kProgramFontPointSize);
  return font;
}

void useProgramStyle() { QApplication::setStyle(new ProgramStyle(QApplication::style())); }

const QStringList& startFolders() {
  static const QStringList folders = {QStringLiteral("logFile"), QStringLiteral("AGNSS_File")};
  return folders;
}

void createMissingFolders(const QDir& base, const QStringList& names) {
  for (const QString& name : names) dv::makePrivateFolder(base.filePath(name));
}

void preparePrivateData(const QString& appDir) {
  const QDir base(appDir);
  createMissingFolders(base, startFolders() + QStringList{kDatabaseFolder});
  const QString settings = dv_global::instance()->configPath();
  dv::makePrivateFolder(QFileInfo(settings).absolutePath());
  dv::touchPrivateFile(settings);
  // Made by the first crash dump, private already; one from an earlier version may not be.
  dv::narrowPrivateFolder(base.filePath(kDumpFolder));
}

QString databasePath(const QString& appDir, const QString& appName, const QDateTime& start) {
  return kDatabaseNamePattern.arg(appDir, appName, start.toString(kDatabaseTimeFormat));
}

QString dumpFolder(const QString& appDir, const QDateTime& start) {
  return kDumpFolderPattern.arg(appDir, start.toString(kDumpTimeFormat));
}

QString versionedTitle() { return kTitlePattern.arg(kVersionMajor).arg(kVersionMinor); }

ClaimedPath claimDatabasePath(const QString& path) {
  const auto candidate = [&path](int number) {
    return number == 1 ? path : path + QLatin1Char('-') + QString::number(number);
  };
  dv::NumberedLock claimed = dv::lockFirstFree(1, [&candidate](int number) { return candidate(number) + kLockSuffix; });
  return {candidate(claimed.number), std::move(claimed.lock)};
}

dv::NumberedLock claimProgramLogNumber(int count) { return dv::lockFirstFree(count, programLogLockPath); }

void registerMetaTypes() {
  qRegisterMetaType<valid_value_s<double_t>>("valid_value_s<double_t>");
  qRegisterMetaType<valid_value_s<qint64>>("valid_value_s<qint64>");
  qRegisterMetaType<satliteinfo_s>("satliteinfo_s");
  qRegisterMetaType<sig_satinfo_s>("sig_satinfo_s");
  // Under Qt's own name for it, which also registers the converter that lets a QVariant of it be iterated.
  qRegisterMetaType<QMap<int, sig_satinfo_s>>();
  qRegisterMetaType<nmea_s>("nmea_s");
  qRegisterMetaType<prvl_s>("prvl_s");
  qRegisterMetaType<pstm_s>("pstm_s");
  registerRbxRecordMetaTypes();
}
