#include "deviation_figures.h"

namespace {
struct Quality {
  const char* name;
  int red, green, blue;
};
constexpr Quality kQualities[kDeviationQualityCount] = {
    {"SPS", 255, 0, 0},   {"DGNSS", 0, 0, 255},   {"PPS", 0, 128, 128},
    {"Fixed", 0, 128, 0}, {"Float", 255, 170, 0}, {"DR", 128, 128, 128},
};
constexpr double kCep95Fraction = 0.95;
constexpr int kPercentDecimals = 1;
constexpr int kRadiusDecimals = 2;
constexpr double kPercent = 100.0;
}  // namespace

QString deviationQualityName(int index) { return QString::fromLatin1(kQualities[index].name); }

QColor deviationQualityColor(int index) {
  const Quality& q = kQualities[index];
  return QColor(q.red, q.green, q.blue);
}

bool isDeviationQuality(int quality) { return quality >= 1 && quality <= kDeviationQualityCount; }

std::optional<CepFigures> cepFromSorted(const QVector<double>& ascending) {
  const int n = ascending.size();
  if (n < kMinCepDistances) return std::nullopt;
  const int index95 = static_cast<int>(n * kCep95Fraction);
  return CepFigures{ascending[n / 2], ascending[index95]};
}

QString deviationLegend(const QVector<int>& qualityCounts, int total) {
  QString text = QStringLiteral("N=%1 Q=").arg(total);
  if (total <= 0) return text;
  for (int index = 0; index < qualityCounts.size() && index < kDeviationQualityCount; ++index) {
    const int count = qualityCounts[index];
    if (count <= 0) continue;
    const Quality& q = kQualities[index];
    text += QStringLiteral("<span style=\"color:rgb(%1, %2, %3);\">%4:%5(%6%) </span>")
                .arg(q.red)
                .arg(q.green)
                .arg(q.blue)
                .arg(index + 1)
                .arg(count)
                .arg(QString::number(count * kPercent / total, 'f', kPercentDecimals));
  }
  return text;
}

QString cepLabel(int percent, double radius) {
  return QStringLiteral("CEP%1 %2m").arg(percent).arg(QString::number(radius, 'f', kRadiusDecimals));
}
