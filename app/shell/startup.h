// The pieces of the program's start that depend on names, times and folders, apart from `main` itself.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QString>
#include <QStringList>

#include "advisory_lock.h"

constexpr char kApplicationName[] = "DRAVO2";
constexpr char kOrganizationName[] = "Nolvex";
constexpr char kOrganizationDomain[] = "nolvex.invalid";
constexpr char kProgramFontFamily[] = "Microsoft YaHei UI";
constexpr int kProgramFontPointSize = 9;
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 1;

// The application's font, set before any widget is made: forms that name the same family then keep it as they
// are put together.
QFont programFont();

// Puts the program's style (ProgramStyle) over the application's current one, before any widget is made.
void useProgramStyle();

// Folders made beside the program, and also in the folder the program was started from.
const QStringList& startFolders();

// Makes each of `names` below `base` a private folder (one level, failures ignored): made when missing,
// narrowed when it exists, its content kept.
void createMissingFolders(const QDir& base, const QStringList& names);

// The program's own data beside it, `appDir`, made private before anything is written there: the start
// folders, the database folder, the settings folder and file (dv_global's path; a file that exists keeps its
// mode when the settings are written), and an existing dump folder.
void preparePrivateData(const QString& appDir);

// "<appDir>/database/ <appName>-ddhhmmss": slash and blank, no extension.
QString databasePath(const QString& appDir, const QString& appName, const QDateTime& start);

// "<appDir>/dump/yyyyMMddhhmmss"
QString dumpFolder(const QString& appDir, const QDateTime& start);

// "DRAVO V2.1"
QString versionedTitle();

// The database path of this copy: `path` itself, or "<path>-2", "<path>-3", ... when another running copy
// holds the lock "<candidate>.lock". The lock is held as long as the returned object lives.
struct ClaimedPath {
  QString path;
  dv::AdvisoryLock lock;
};
ClaimedPath claimDatabasePath(const QString& path);

// This copy's log number: `count` unless another running copy holds its lock, then the next free one.
dv::NumberedLock claimProgramLogNumber(int count);

void registerMetaTypes();
