#include "sky_view_widget.h"

#include <QIcon>

#include "gnss_systems.h"
#include "icon_on_first_use.h"
#include "signal_rules.h"
#include "sky_map.h"
#include "ui_sky_view_widget.h"

namespace {

// The system a satellite is plotted under. GPS numbers of SBAS and QZSS satellites move to their own
// constellation; the combined talker's satellites are placed by number like the signal view places them.
int plottedSystem(int entrySystem, int satellite) {
  switch (entrySystem) {
    case gnss::kGps: {
      const int placed = systemOfSatelliteNumber(satellite);
      return placed == gnss::kSbas || placed == gnss::kQzss ? placed : gnss::kGps;
    }
    case gnss::kCombined: return systemOfSatelliteNumber(satellite);
    default: return entrySystem;
  }
}

}  // namespace

SkyViewWidget::SkyViewWidget(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::SkyViewWidget),
      enabledSystems(std::begin(gnss::kSystems), std::end(gnss::kSystems)) {
  ui->setupUi(this);
  setWindowIcon(iconOnFirstUse(QStringLiteral(":/images/skyMap_windows_background.png")));
  skyMap = new SkyMap;
  ui->horizontalLayout->addWidget(skyMap, 0);
  ui->DispalyGroup->setExclusive(false);
  connect(ui->DispalyGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &SkyViewWidget::updateSystemFilter);
  const QMap<int, QCheckBox*> boxes = systemBoxes();
  for (auto box = boxes.cbegin(); box != boxes.cend(); ++box) {
    box.value()->setIcon(gnss::badgeIcon(box.key()));
    box.value()->setChecked(true);
  }
}

SkyViewWidget::~SkyViewWidget() { delete ui; }

QMap<int, QCheckBox*> SkyViewWidget::systemBoxes() const {
  return {{gnss::kGps, ui->checkBox_DspGPS},         {gnss::kBds, ui->checkBox_DspBDS},
          {gnss::kGalileo, ui->checkBox_DspGALILEO}, {gnss::kGlonass, ui->checkBox_DspGLONASS},
          {gnss::kNavic, ui->checkBox_DspNAVIC},     {gnss::kQzss, ui->checkBox_DspQZSS},
          {gnss::kSbas, ui->checkBox_DspSBAS}};
}

void SkyViewWidget::updateSatellites(const QVector<sig_satinfo_s>& table) {
  skyMap->satellites.clear();
  for (const int system : gnss::kSystems) satelliteCounts[system] = 0;
  for (const sig_satinfo_s& entry : table) {
    for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
      for (const satliteinfo_s& signal : sat->sigs) {
        if (!signal.elevation.valid || !signal.azimuth.valid) continue;
        const int system = plottedSystem(entry.sys_id, sat.key());
        if (!enabledSystems.contains(system)) continue;
        const SkyMapSatellite plotted{system, sat.key(), static_cast<int>(signal.azimuth.value),
                                      static_cast<int>(signal.elevation.value)};
        // The first signal with both angles decides where a satellite stands; it counts once.
        if (skyMap->satellites.contains(plotted)) continue;
        ++satelliteCounts[system];
        skyMap->satellites.insert(plotted);
      }
    }
  }
  const QMap<int, QCheckBox*> boxes = systemBoxes();
  for (auto box = boxes.cbegin(); box != boxes.cend(); ++box) {
    box.value()->setText(QStringLiteral(" %1").arg(satelliteCounts.value(box.key())));
  }
  skyMap->update();
}

void SkyViewWidget::updateSystemFilter() {
  enabledSystems.clear();
  const QMap<int, QCheckBox*> boxes = systemBoxes();
  for (auto box = boxes.cbegin(); box != boxes.cend(); ++box) {
    if (box.value()->isChecked()) enabledSystems.insert(box.key());
  }
}
