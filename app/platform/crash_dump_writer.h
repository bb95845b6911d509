// The dump written when the program crashes. Everything here runs inside a signal handler: only
// async-signal-safe calls, no allocation, no locks.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>

#include "private_files.h"

namespace dv {

constexpr mode_t kDumpFolderMode = kPrivateFolderMode;
constexpr mode_t kDumpFileMode = kPrivateFileMode;
constexpr std::size_t kMaxDumpFrames = 128;

// Creates `folder` and every missing parent with kDumpFolderMode; existing ones are left as they are and
// failures are ignored (the open of the dump file reports them).
void prepareDumpFolder(const char* folder);

// Writes "<folder>/<guid>.dmp" (kDumpFileMode): the signal and its code, the fault address, the sender of a
// signal sent by a process, the registers of the interrupted context, the stack as symbolised frames and the
// module map. No memory contents: they may hold passwords and keys. False when no file could be made.
bool writeCrashDump(const char* folder, int signal, const siginfo_t* info, const void* context);

// Loads what the stack walk needs, so that the first walk inside a handler does not.
void prepareStackWalk();

}  // namespace dv
