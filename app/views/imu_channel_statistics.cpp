#include "imu_channel_statistics.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <iterator>

double sampleStdDev(const QVector<double>& values, double mean) {
  if (values.size() < 2) {
    qWarning("%s", qUtf8Printable(QStringLiteral("样本标准差需要至少两个数据点")));
    return 0;
  }
  double squares = 0;
  for (double value : values) squares += (value - mean) * (value - mean);
  return std::sqrt(squares / (values.size() - 1));
}

ImuChannelStatistics channelStatistics(const QVector<double>& values) {
  QVector<double> finite;
  finite.reserve(values.size());
  std::copy_if(values.begin(), values.end(), std::back_inserter(finite), [](double v) { return std::isfinite(v); });
  ImuChannelStatistics result;
  if (!finite.isEmpty()) {
    const auto [low, high] = std::minmax_element(finite.begin(), finite.end());
    result.minimum = *low;
    result.maximum = *high;
    double sum = 0;
    for (double value : finite) sum += value;
    result.average = sum / finite.size();
  }
  result.stdev = sampleStdDev(finite, result.average);
  return result;
}

namespace {
constexpr double kDecimalScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr double kRoundingHalf = 0.5;
// From 2^52 on, a double has no fraction left to round.
constexpr double kNoFractionFrom = 4503599627370496.0;

double formattedAndReadBack(double value, int decimals) { return QString::number(value, 'f', decimals).toDouble(); }
}  // namespace

// The samples' values are floats. For them the scaled value's distance to a candidate whole number is exact in a
// fused multiply-add, so the whole number the text would show (halves away from zero) is found without the text;
// divided back it is the double nearest that decimal text. Anything else takes the text's way.
double roundedThroughText(double value, int decimals) {
  const bool fromFloat = static_cast<double>(static_cast<float>(value)) == value;
  if (!fromFloat || !std::isfinite(value) || decimals < 0 || decimals >= static_cast<int>(std::size(kDecimalScales))) {
    return formattedAndReadBack(value, decimals);
  }
  if (value == 0) return 0;  // the text of a negative zero has no sign
  const double scale = kDecimalScales[decimals];
  const double magnitude = std::fabs(value);
  if (magnitude * scale >= kNoFractionFrom) return formattedAndReadBack(value, decimals);
  double whole = std::round(magnitude * scale);
  double rest = std::fma(magnitude, scale, -whole);  // magnitude × scale − whole, exactly
  while (rest >= kRoundingHalf) {
    whole += 1;
    rest -= 1;
  }
  while (rest < -kRoundingHalf) {
    whole -= 1;
    rest += 1;
  }
  return std::copysign(whole / scale, value);
}
