#include "dr_status_text.h"

#include <array>

namespace {

constexpr int kStatusCount = 4;
using StatusTexts = std::array<const char*, kStatusCount>;

QString statusText(const StatusTexts& texts, int value) {
  if (value < 0 || value >= kStatusCount) return QStringLiteral("Unknow SolType:%1").arg(value);
  return QString::fromLatin1(texts[value]);
}

}  // namespace

QString calibrationStatusText(int value) {
  return statusText({"Not ready", "light calibrated", "fully calibrated", "high precision"}, value);
}

QString solutionTypeText(int value) {
  return statusText({"No position", "GNSS only", "DR only", "Combination"}, value);
}

QString fixModeText(int value) { return statusText({"Not fix", "GNSS Only", "GNSS + DR", "DR only"}, value); }

QString drModeText(int value) {
  return statusText({"DR not ready", "DR not ready(1)", "GNSS + DR mode", "DR only mode"}, value);
}
