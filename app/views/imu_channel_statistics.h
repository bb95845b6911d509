// Minimum, average, maximum and sample standard deviation of an IMU channel's retained values.
#pragma once

#include <QVector>

struct ImuChannelStatistics {
  double minimum = 0, average = 0, maximum = 0, stdev = 0;
};

// sqrt(Σ(x − mean)² / (n − 1)); with fewer than two values a warning is logged and 0 returned.
double sampleStdDev(const QVector<double>& values, double mean);

// Over the finite values only: a corrupt sample (NaN, ±infinity) leaves the figures of the others readable.
ImuChannelStatistics channelStatistics(const QVector<double>& values);

// A value as the views take it in: formatted with `decimals` fixed decimals and read back.
double roundedThroughText(double value, int decimals);
