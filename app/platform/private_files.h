// The program's own data (settings, catalogue, logs, database, dumps, assistance files) is for its user alone,
// and no child program may inherit a descriptor of it. Every folder the program makes for that data and every
// file it writes there goes through these helpers; files written where the user chose (exports, reports) do
// not, and follow the user's umask.
#pragma once

#include <spdlog/common.h>
#include <sys/types.h>

#include <QString>

namespace dv {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// Makes the folder `path` (one level) with kPrivateFolderMode, or narrows an existing one to it. False when
// there is no folder at `path` afterwards.
bool makePrivateFolder(const QString& path);
// Narrows the folder `path` to kPrivateFolderMode when it exists; makes nothing.
void narrowPrivateFolder(const QString& path);

// ::open of `path` with close-on-exec; a file it creates gets kPrivateFileMode, an existing one is narrowed to
// it. The descriptor, or -1 with errno set.
int openPrivateFile(const QString& path, int flags);
// Creates `path` as an empty private file when missing, or narrows an existing one; false when neither works.
bool touchPrivateFile(const QString& path);
// Close-on-exec and kPrivateFileMode for a descriptor opened elsewhere.
void makeDescriptorPrivate(int fd);

// File events for every file sink of the logging library that writes the program's own data: the file is
// created private before the library opens it, and its descriptor is made close-on-exec right after.
spdlog::file_event_handlers privateLogFileEvents();

}  // namespace dv
