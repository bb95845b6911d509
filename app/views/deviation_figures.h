// The numbers of the deviation view that need no pixels: the fix qualities' names and colours, CEP50 and CEP95
// from sorted distances, and the legend line that counts the fixes per quality.
#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <optional>

// Fix qualities 1 to 6 of the GGA quality indicator, at index quality - 1.
constexpr int kDeviationQualityCount = 6;
QString deviationQualityName(int index);
QColor deviationQualityColor(int index);
bool isDeviationQuality(int quality);

struct CepFigures {
  double cep50 = 0;
  double cep95 = 0;
};
// Fewer distances than this give no figures.
constexpr int kMinCepDistances = 3;
// CEP50 at index n / 2 and CEP95 at index trunc(n * 0.95) of the ascending distances.
std::optional<CepFigures> cepFromSorted(const QVector<double>& ascending);

// "N=<total> Q=" followed by one coloured span per quality that has fixes.
QString deviationLegend(const QVector<int>& qualityCounts, int total);
// "CEP50 1.23m" and "CEP95 1.23m".
QString cepLabel(int percent, double radius);
