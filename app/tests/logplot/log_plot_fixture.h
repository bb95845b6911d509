// A log plot window of its own for each test, with the filter's file in a folder of the test's own, and
// epochs built from satellite tables.
#pragma once

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <qcustomplot.h>

#include "dv_global.h"
#include "qt_printers.h"
#include "filter_options_dialog.h"
#include "logplot_mainwindow.h"
#include "view_tables.h"

namespace logplot_test {

// The system codes of the epochs' satellites.
inline constexpr int kGps = 1, kGlonass = 4, kBds = 32, kSbasRtcm = 2;

using view_test::Signal;
using view_test::table;

inline nmea_s epochAt(int second, bool fix, const QVector<sig_satinfo_s>& satellites, int antenna = 0) {
  nmea_s epoch;
  epoch.nmea_date = QDate(2024, 3, 1);
  epoch.utc_time = QTime(0, 0).addSecs(second);
  epoch.status = fix;
  epoch.sat_tables[static_cast<std::size_t>(antenna)] = satellites;
  return epoch;
}

// The samples curve `curve` holds, as (epoch, count) pairs.
inline std::vector<std::pair<int, int>> counts(const logPlot_MainWindow& window, int curve) {
  std::vector<std::pair<int, int>> result;
  for (const logplot::SignalSample& s : window.signalSeries()[static_cast<std::size_t>(curve)]) {
    result.emplace_back(s.epoch, s.count);
  }
  return result;
}

// A working directory of the test's own while it lives, as the program's folder is the program's: the
// settings file, and the filter's and the guide's files beside it, in its "Config" folder, the exports in it.
class ConfigInFolder {
 public:
  ConfigInFolder() : previous(dv_global::instance()->configPath()), previousCurrent(QDir::currentPath()) {
    QDir(folder.path()).mkdir(QStringLiteral("Config"));
    dv_global::instance()->setConfigPath(filePath(QStringLiteral("Config.ini")));
    QDir::setCurrent(folder.path());
  }
  ~ConfigInFolder() {
    QDir::setCurrent(previousCurrent);
    dv_global::instance()->setConfigPath(previous);
  }
  QString path() const { return folder.path(); }
  // A file of the "Config" folder.
  QString filePath(const QString& name) const { return folder.filePath(QStringLiteral("Config/") + name); }

 private:
  QTemporaryDir folder;
  QString previous;
  QString previousCurrent;
};

class LogPlotTest : public ::testing::Test {
 protected:
  void SetUp() override { window = std::make_unique<logPlot_MainWindow>(); }
  void TearDown() override { window.reset(); }

  template <typename Widget>
  Widget* widget(const char* name) const {
    auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Thresholds as the dialog's OK sets them.
  void setThresholds(int elevation, int cn0) {
    FilterOptionsDialog* dialog = window->filterOptions();
    dialog->findChild<QSpinBox*>(QStringLiteral("spinBox_Elevation"))->setValue(elevation);
    dialog->findChild<QSpinBox*>(QStringLiteral("spinBox_SNRCNo"))->setValue(cn0);
    dialog->findChild<QPushButton*>(QStringLiteral("pushButton_OK"))->click();
  }
  // One epoch through the live path: queued, computed by the series timer, drawn by the redraw timer.
  void feedLive(const nmea_s& epoch) {
    window->appendEpoch(epoch, 0);
    window->timeToDataPress();
  }
  void redraw() { window->timeToRePlotShow(); }
  QCPGraph* graph(int index) const { return window->plot()->graph(index); }
  QVector<double> keys(int index) const { return window->keysOfGraphs()[index]; }
  QVector<double> values(int index) const { return window->valuesOfGraphs()[index]; }

  ConfigInFolder config;
  std::unique_ptr<logPlot_MainWindow> window;
};

}  // namespace logplot_test
