#include "imu_channel_statistics.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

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

double roundedThroughText(double value, int decimals) { return QString::number(value, 'f', decimals).toDouble(); }
