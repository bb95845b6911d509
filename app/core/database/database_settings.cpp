#include "database_settings.h"

#include <cstdint>

namespace {

const QString kMemoryLimitKey = QStringLiteral("DataBase/MemoryLimitMB");
const QString kThreadsKey = QStringLiteral("DataBase/Threads");
const QString kReadBackLimitKey = QStringLiteral("DataBase/ReadBackLimitMB");

// Limits are counted in bytes.
constexpr std::uint64_t kLargestMemoryLimitMiB = UINT64_MAX >> DatabaseSettings::kMiBShift;
// More workers than any desktop has cores; a larger number would only start threads by the thousand.
constexpr std::uint64_t kLargestThreads = 256;

std::uint64_t wholeNumberOr(const QSettings& settings, const QString& key, std::uint64_t largest,
                            std::uint64_t fallback) {
  bool valid = false;
  // Read as text: a negative number must not wrap round into a large one.
  const qulonglong value = settings.value(key).toString().toULongLong(&valid);
  return valid && value > 0 && value <= largest ? value : fallback;
}

}  // namespace

DatabaseSettings readDatabaseSettings(const QSettings& settings) {
  DatabaseSettings read;
  read.memoryLimitMiB =
      wholeNumberOr(settings, kMemoryLimitKey, kLargestMemoryLimitMiB, DatabaseSettings::kDefaultMemoryLimitMiB);
  read.threads = wholeNumberOr(settings, kThreadsKey, kLargestThreads, DatabaseSettings::kDefaultThreads);
  read.readBackLimitMiB = wholeNumberOr(settings, kReadBackLimitKey, kLargestMemoryLimitMiB,
                                        DatabaseSettings::kDefaultReadBackLimitMiB);
  return read;
}
