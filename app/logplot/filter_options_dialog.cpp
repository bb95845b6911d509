#include "filter_options_dialog.h"

#include <QSettings>
#include <algorithm>
#include <iterator>
#include <utility>

#include "log_plot_settings.h"
#include "private_files.h"
#include "ui_FilterOptionsDialog.h"

namespace {
const QString kSettingsFile = QStringLiteral("FilterOptions.ini");
const QString kElevationKey = QStringLiteral("SatElev");
const QString kCn0Key = QStringLiteral("SatCN0");

// A missing key or a text that is no whole number reads as 0.
int readInteger(const QSettings& settings, const QString& key) {
  return settings.value(key, QString()).toString().toInt();
}
}  // namespace

FilterOptionsDialog::FilterOptionsDialog(QWidget* parent) : QDialog(parent), ui(new Ui::FilterOptionsDialog) {
  ui->setupUi(this);
  setWindowTitle(tr("Filter Options"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Every run starts without thresholds, in the file as well.
  saveSettings();
  loadSettings();
}

FilterOptionsDialog::~FilterOptionsDialog() { delete ui; }

QString FilterOptionsDialog::settingsPath() {
  return logplot::settingsFile(kSettingsFile);
}

void FilterOptionsDialog::takeThresholds() {
  minSatElev = ui->spinBox_Elevation->value();
  minSatCN0 = ui->spinBox_SNRCNo->value();
}

void FilterOptionsDialog::saveSettings() {
  dv::touchPrivateFile(settingsPath());  // the program's settings are for its user alone
  QSettings settings(settingsPath(), QSettings::IniFormat);
  const std::pair<const QString&, QString> entries[] = {{kElevationKey, ui->spinBox_Elevation->text()},
                                                        {kCn0Key, ui->spinBox_SNRCNo->text()}};
  // A write locks the file and syncs it to the disk twice; a file that holds the values already is left alone,
  // as it is at nearly every start.
  const bool held = std::all_of(std::begin(entries), std::end(entries), [&settings](const auto& entry) {
    return settings.contains(entry.first) && settings.value(entry.first).toString() == entry.second;
  });
  if (held) return;
  for (const auto& [key, text] : entries) settings.setValue(key, text);
}

void FilterOptionsDialog::loadSettings() {
  const QSettings settings(settingsPath(), QSettings::IniFormat);
  ui->spinBox_Elevation->setValue(readInteger(settings, kElevationKey));
  ui->spinBox_SNRCNo->setValue(readInteger(settings, kCn0Key));
}

void FilterOptionsDialog::on_pushButton_OK_clicked() {
  takeThresholds();
  saveSettings();
  loadSettings();
  close();
}

void FilterOptionsDialog::on_pushButton_Cancel_clicked() { close(); }

// Apply takes the values as OK does, without closing: a button named Apply that left the plot filtering with
// the old values would mislead.
void FilterOptionsDialog::on_pushButton_Apply_clicked() {
  takeThresholds();
  saveSettings();
  loadSettings();
}
