// What the epoch store's database may take of the machine, read from the settings file (group "DataBase") at
// each open. Left alone, the database engine would cache up to most of the machine's memory as its file grows
// and start a worker per core; a desktop tool beside a GUI keeps both small. The epochs one read-back may hold
// are bounded too: a recording read back whole at its end can be far larger than memory.
#pragma once

#include <QSettings>
#include <cstdint>

struct DatabaseSettings {
  static constexpr int kMiBShift = 20;  // MiB to bytes
  static constexpr std::uint64_t kDefaultMemoryLimitMiB = 64;
  static constexpr std::uint64_t kDefaultThreads = 1;
  // A day of 1 Hz epochs with some 80 signals each takes about half of it; the views drawing what was read
  // back take about as much again.
  static constexpr std::uint64_t kDefaultReadBackLimitMiB = 128;

  std::uint64_t memoryLimitMiB = kDefaultMemoryLimitMiB;
  // The database thread counts as one; more start workers of the engine's own.
  std::uint64_t threads = kDefaultThreads;
  std::uint64_t readBackLimitMiB = kDefaultReadBackLimitMiB;
};

// "DataBase/MemoryLimitMB" (MiB), "DataBase/Threads" and "DataBase/ReadBackLimitMB" (MiB); a value that is no
// positive whole number, a limit too large to count in bytes or more than 256 threads gives the default.
DatabaseSettings readDatabaseSettings(const QSettings& settings);
