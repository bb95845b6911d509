// What the sky view and the signal level view show, read off their widgets, and what they should show for a
// satellite table whose satellites all stand under their constellation's own code (GPS numbers up to 32), as
// receivers that name each constellation's talker report them.
#pragma once

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <tuple>
#include <vector>

#include "sat_records.h"
#include "signal_form.h"
#include "signal_labels.h"
#include "signal_level_main_window.h"
#include "sky_map.h"
#include "sky_view_widget.h"

namespace view_test {

using Plotted = std::tuple<int, int, int, int>;  // system, number, azimuth, elevation

// The sky view's check boxes, by system code.
inline const QMap<int, QString>& skyBoxes() {
  static const QMap<int, QString> boxes{{1, "checkBox_DspGPS"},     {32, "checkBox_DspBDS"},
                                        {4, "checkBox_DspGLONASS"}, {8, "checkBox_DspGALILEO"},
                                        {16, "checkBox_DspQZSS"},   {64, "checkBox_DspNAVIC"},
                                        {2, "checkBox_DspSBAS"}};
  return boxes;
}

inline std::vector<Plotted> plottedOf(const SkyViewWidget& view) {
  std::vector<Plotted> all;
  for (const SkyMapSatellite& s : view.findChild<SkyMap*>()->satellites) {
    all.emplace_back(s.system, s.satellite, s.azimuth, s.elevation);
  }
  std::sort(all.begin(), all.end());
  return all;
}

// The count texts of the seven boxes, by system code.
inline QMap<int, QString> countsOf(const SkyViewWidget& view) {
  QMap<int, QString> counts;
  for (auto box = skyBoxes().cbegin(); box != skyBoxes().cend(); ++box) {
    counts[box.key()] = view.findChild<QCheckBox*>(box.value())->text();
  }
  return counts;
}

inline void expectOwnCodes(const QVector<sig_satinfo_s>& table) {
  constexpr int kLastGpsNumber = 32;
  for (const sig_satinfo_s& entry : table) {
    EXPECT_TRUE(skyBoxes().contains(entry.sys_id)) << entry.sys_id;
    if (entry.sys_id == 1 && !entry.sats.isEmpty()) {
      EXPECT_LE(entry.sats.lastKey(), kLastGpsNumber);
    }
  }
}

// Each satellite at its first signal with both angles, and the count texts.
inline std::vector<Plotted> expectedPlot(const QVector<sig_satinfo_s>& table, QMap<int, QString>* counts) {
  expectOwnCodes(table);
  std::vector<Plotted> expected;
  QMap<int, int> perSystem;
  for (const sig_satinfo_s& entry : table) {
    for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
      const auto placed = std::find_if(sat->sigs.cbegin(), sat->sigs.cend(), [](const satliteinfo_s& s) {
        return s.elevation.valid && s.azimuth.valid;
      });
      if (placed == sat->sigs.cend()) continue;
      expected.emplace_back(entry.sys_id, sat.key(), placed->azimuth.value, placed->elevation.value);
      ++perSystem[entry.sys_id];
    }
  }
  std::sort(expected.begin(), expected.end());
  for (auto box = skyBoxes().cbegin(); box != skyBoxes().cend(); ++box) {
    (*counts)[box.key()] = QStringLiteral(" %1").arg(perSystem.value(box.key()));
  }
  return expected;
}

// Number, azimuth and elevation texts of the shown bars, left to right.
struct BarTexts {
  QStringList numbers, azimuths, elevations;
  bool operator==(const BarTexts& other) const {
    return numbers == other.numbers && azimuths == other.azimuths && elevations == other.elevations;
  }
};

inline std::ostream& operator<<(std::ostream& out, const BarTexts& bars) {
  return out << bars.numbers.join(' ').toStdString() << " | " << bars.azimuths.join(' ').toStdString() << " | "
             << bars.elevations.join(' ').toStdString();
}

inline QLabel* labelOf(const QWidget* parent, const char* name) {
  return parent->findChild<QLabel*>(QString::fromLatin1(name));
}

inline QVector<SignalForm*> shownForms(const SignalLevelMainWindowClass& window) {
  QVector<SignalForm*> shown;
  for (SignalForm* form : window.findChildren<SignalForm*>()) {
    if (!form->isHidden()) shown.append(form);
  }
  return shown;
}

inline BarTexts barsOf(const SignalLevelMainWindowClass& window) {
  BarTexts texts;
  for (const SignalForm* form : shownForms(window)) {
    texts.numbers << labelOf(form, "PRN_Label")->text();
    texts.azimuths << labelOf(form, "AZI_Label")->text();
    texts.elevations << labelOf(form, "ELE_Label")->text();
  }
  return texts;
}

struct Chart {
  QVector<double> levels;
  QStringList bands;
  QCPRange keyRange;
};

// Chart order: GPS, GLONASS, Galileo, BDS, QZSS, NavIC, SBAS.
constexpr int kChartSystems[SignalLevelMainWindowClass::kChartCount] = {1, 4, 8, 32, 16, 64, 2};
inline const char* const kChartNames[SignalLevelMainWindowClass::kChartCount] = {
    "customPlotGPS", "customPlotGLO", "customPlotGAL", "customPlotBDS",
    "customPlotQZS", "customPlotNAV", "customPlotSBAS"};

inline Chart chartOf(const SignalLevelMainWindowClass& window, int index) {
  auto* plot = window.findChild<QCustomPlot*>(QString::fromLatin1(kChartNames[index]));
  Chart result;
  auto* series = qobject_cast<QCPBars*>(plot->plottable(0));
  for (auto point = series->data()->constBegin(); point != series->data()->constEnd(); ++point) {
    result.levels.append(point->value);
  }
  if (auto ticker = plot->xAxis->ticker().dynamicCast<QCPAxisTickerText>()) result.bands = ticker->ticks().values();
  result.keyRange = plot->xAxis->range();
  return result;
}

// Every signal with a level gets a bar and an entry in its constellation's chart, labelled from the NMEA table.
inline BarTexts expectedBars(const QVector<sig_satinfo_s>& table, QMap<int, Chart>* charts) {
  expectOwnCodes(table);
  BarTexts texts;
  const auto angle = [](qint64 degrees) { return degrees >= 1 ? QString::number(degrees) : QStringLiteral("-"); };
  for (const sig_satinfo_s& entry : table) {
    const int chart = int(std::find(std::begin(kChartSystems), std::end(kChartSystems), entry.sys_id) -
                          std::begin(kChartSystems));
    for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
      for (auto signal = sat->sigs.cbegin(); signal != sat->sigs.cend(); ++signal) {
        if (signal->snr.value == 0) continue;
        texts.numbers << QString::number(sat.key());
        texts.azimuths << angle(signal->azimuth.value);
        texts.elevations << angle(signal->elevation.value);
        (*charts)[chart].levels << static_cast<double>(signal->snr.value);
        (*charts)[chart].bands << nmeaSignalTable(entry.sys_id)->at(signal.key()).at(0);
      }
    }
  }
  return texts;
}

inline void expectChartsShow(const SignalLevelMainWindowClass& window, const QMap<int, Chart>& expected) {
  for (int index = 0; index < SignalLevelMainWindowClass::kChartCount; ++index) {
    const Chart shown = chartOf(window, index);
    EXPECT_EQ(shown.levels, expected.value(index).levels) << kChartNames[index];
    EXPECT_EQ(shown.bands, expected.value(index).bands) << kChartNames[index];
  }
}

}  // namespace view_test
