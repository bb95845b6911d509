// What the epoch store's database may take of the machine, read from the settings file (group "DataBase") at
// each open. Left alone, the database engine would cache up to most of the machine's memory as its file grows
// and start a worker per core; a desktop tool beside a GUI keeps both small.
#pragma once

#include <QSettings>
#include <cstdint>

struct DatabaseSettings {
  static constexpr std::uint64_t kDefaultMemoryLimitMiB = 64;
  static constexpr std::uint64_t kDefaultThreads = 1;

  std::uint64_t memoryLimitMiB = kDefaultMemoryLimitMiB;
  // The database thread counts as one; more start workers of the engine's own.
  std::uint64_t threads = kDefaultThreads;
};

// "DataBase/MemoryLimitMB" (MiB) and "DataBase/Threads"; a value that is no positive whole number, a memory
// limit too large to count in bytes or more than 256 threads gives the default.
DatabaseSettings readDatabaseSettings(const QSettings& settings);
