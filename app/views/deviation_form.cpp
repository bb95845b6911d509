#include "deviation_form.h"

#include <QDebug>
#include <QRegExpValidator>
#include <QTimerEvent>
#include <cmath>

#include "deviation_figures.h"
#include "deviation_map.h"
#include "lumo_rtk_geometry.h"
#include "ui_deviation_form.h"

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kTrackTab = 0;

const char* const kLongitudePattern =
    R"([\+\-]?((?:[0-9]|[1-9][0-9]|1[0-7][0-9])\.([0-9]{0,10})|[0-9]|[1-9][0-9]|1[0-7][0-9]|180))";
const char* const kLatitudePattern = R"([\+\-]?((?:[0-9]|[1-8][0-9])\.([0-9]{0,10})|[0-9]|[1-8][0-9]|90))";
const char* const kAltitudePattern = R"([\+\-]?((?:[0-9]{0,10})\.([0-9]{0,10})|[0-9]{0,10}))";

void installValidator(QLineEdit* field, const char* pattern) {
  field->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(pattern), Qt::CaseSensitive), field));
}

// A field that holds no number (empty, a lone sign or point) reads as 0.
double numberOf(const QLineEdit* field) { return field->text().toDouble(); }
}  // namespace

Deviation_Form::Deviation_Form(QWidget* parent) : QWidget(parent), ui(new Ui::Deviation_Form) {
  ui->setupUi(this);
  setWindowTitle(tr("Deviation Map"));
  ui->comboBox_RPoint->addItems({tr("Average"), tr("User")});
  connect(ui->tabWidget, &QTabWidget::currentChanged, this, &Deviation_Form::tabChanged);
  connect(ui->pushButton_Cal, &QPushButton::toggled, this, &Deviation_Form::cepButtonToggled);
  installValidator(ui->lineEdit_long, kLongitudePattern);
  installValidator(ui->lineEdit_lat, kLatitudePattern);
  installValidator(ui->lineEdit_alt, kAltitudePattern);
  connect(ui->customPlot, &Deviation_Map::updateMapScale, ui->widget_dis_scale, &Map_Scale::setTickSize);
  connect(ui->customPlot, &Deviation_Map::MapDataClear, this, &Deviation_Form::mapCleared);
  qualityCounts.fill(0, kDeviationQualityCount);
  timerId = startTimer(kRefreshMs, Qt::CoarseTimer);
}

Deviation_Form::~Deviation_Form() { delete ui; }

Deviation_Map* Deviation_Form::map() const { return ui->customPlot; }

void Deviation_Form::addEpoch(const nmea_s& epoch) {
  const int quality = epoch.gnss_quality;
  if (!isDeviationQuality(quality)) return;
  const double latitude = epoch.latitude.value, longitude = epoch.longitude.value, altitude = epoch.altitude.value;
  // A position that is not a number cannot be placed and would spoil the mean and the CEP.
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(altitude)) return;
  if (++acceptedFixes == 1) {
    originLlh[0] = latitude * kRadiansPerDegree;
    originLlh[1] = longitude * kRadiansPerDegree;
    originLlh[2] = 0;
    LUMO_pos2ecef(originLlh, originEcef);
    ui->customPlot->SetOrigin(originLlh);
  }
  const double llh[3] = {latitude * kRadiansPerDegree, longitude * kRadiansPerDegree, altitude};
  double position[3], enu[3];
  LUMO_pos2ecef(llh, position);
  const double difference[3] = {position[0] - originEcef[0], position[1] - originEcef[1],
                                position[2] - originEcef[2]};
  LUMO_ecef2enu(originLlh, difference, enu);
  ui->customPlot->AddPoint(quality, enu, llh);
  ++qualityCounts[quality - 1];
  legendStale = true;
}

QString Deviation_Form::legend() {
  if (legendStale) {
    legendText = deviationLegend(qualityCounts, acceptedFixes);
    legendStale = false;
  }
  return legendText;
}

void Deviation_Form::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId) {
    QWidget::timerEvent(event);
    return;
  }
  if (isVisible()) refresh();
}

void Deviation_Form::refresh() {
  ui->label_1->setText(legend());
  ui->customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void Deviation_Form::tabChanged(int index) {
  if (index != kTrackTab) return;
  const double point[3] = {numberOf(ui->lineEdit_lat) * kRadiansPerDegree,
                           numberOf(ui->lineEdit_long) * kRadiansPerDegree, numberOf(ui->lineEdit_alt)};
  ui->customPlot->SetReference(ui->comboBox_RPoint->currentIndex(), point);
}

void Deviation_Form::cepButtonToggled(bool on) { ui->customPlot->SetCEPVisible(on); }

void Deviation_Form::clearData() {
  qDebug() << "Deviation_Data clear";
  ui->customPlot->ClearMap();  // its MapDataClear empties the form's side
}

void Deviation_Form::mapCleared() {
  acceptedFixes = 0;
  qualityCounts.fill(0);
  ui->label_1->clear();
  legendText.clear();
  legendStale = false;
}
