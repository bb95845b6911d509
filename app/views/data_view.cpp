#include "data_view.h"

#include <QLineEdit>
#include <cmath>

#include "dr_status_text.h"
#include "mileage.h"
#include "pms_model.h"
#include "ui_data_view.h"

namespace {
constexpr int kCoordinateDecimals = 8;
constexpr int kValueDecimals = 2;
constexpr int kDiffAgeDecimals = 1;
constexpr int kThreeDecimals = 3;  // TTFF seconds, mileage km
constexpr int kAccuracyDigits = 6;
constexpr double kMillisPerSecond = 1000.0;
constexpr double kMetresPerKm = 1000.0;
constexpr int kLowByte = 0xFF;
constexpr int kTtffMeasured = 1;

const QString kReady = QStringLiteral("Ready");
const QString kNotReady = QStringLiteral("Not ready");
const QString kCalibrated = QStringLiteral("CC");

bool usable(const valid_value_s<double_t>& value) { return value.valid && std::isfinite(value.value); }

// The value with `decimals` fixed decimals, or the empty text when it is absent or not a number.
QString fixed(const valid_value_s<double_t>& value, int decimals) {
  return usable(value) ? QString::number(value.value, 'f', decimals) : QString();
}

QString fixModeName(int mode) {
  switch (mode) {
    case 1:
      return QStringLiteral("-");
    case 2:
      return QStringLiteral("2D");
    case 3:
      return QStringLiteral("3D");
    default:
      return {};
  }
}

QString ttffText(const nmea_s& epoch) {
  if (epoch.ttff_ttffstate != kTtffMeasured) return {};
  const QDateTime& start = epoch.ttff_send_time.isValid() ? epoch.ttff_send_time : epoch.ttff_receive_time;
  if (!start.isValid() || !epoch.ttff_fix_time.isValid()) return {};
  return QString::number(start.msecsTo(epoch.ttff_fix_time) / kMillisPerSecond, 'f', kThreeDecimals);
}

// Writes a PRVL value's text when the value came in, or blanks it while the record is freshly cleared.
void writeWhenValid(QLineEdit* field, const valid_value_s<qint64>& value, bool cleared, QString (*text)(int)) {
  if (value.valid) {
    field->setText(text(static_cast<int>(value.value)));
  } else if (cleared) {
    field->clear();
  }
}
}  // namespace

Data::Data(QWidget* parent) : QWidget(parent), ui(new Ui::Data) { ui->setupUi(this); }

Data::~Data() { delete ui; }

void Data::updateData(const nmea_s& nmea_t) {
  if (nmea_t.status || nmea_t.av_status != 0 || nmea_t.gnss_quality > 0) {
    showPosition(nmea_t);
    addMileage(nmea_t);
  } else {
    clearUI();
  }
  ui->dateUTCLineEdit->setText(nmea_t.nmea_date.isValid() ? nmea_t.nmea_date.toString(QStringLiteral("yyyy-MM-dd"))
                                                          : QString());
  ui->timeUTCLineEdit->setText(nmea_t.utc_time.isValid() ? nmea_t.utc_time.toString(QStringLiteral("hh:mm:ss.zzz"))
                                                         : QString());
  ui->totalEpochsLineEdit->setText(QString::number(nmea_t.total_epochs));
  ui->fixedEpochsLineEdit->setText(QString::number(nmea_t.fixed_epochs));
  ui->rTKFixedLineEdit->setText(QString::number(nmea_t.rtk_fixed));
  ui->rTKFloatLineEdit->setText(QString::number(nmea_t.rtk_float));
  ui->ageOfDiffLineEdit->setText(fixed(nmea_t.diffage, kDiffAgeDecimals));
  ui->ttff_lineEdit->setText(ttffText(nmea_t));
}

void Data::showPosition(const nmea_s& epoch) {
  ui->longitudeLineEdit->setText(fixed(epoch.longitude, kCoordinateDecimals));
  ui->latitudeLineEdit->setText(fixed(epoch.latitude, kCoordinateDecimals));
  ui->altitudeMSLLineEdit->setText(fixed(epoch.altitude, kValueDecimals));
  valid_value_s<double_t> ellipsoidal;
  ellipsoidal.valid = epoch.altitude.valid && epoch.sep.valid;
  ellipsoidal.value = epoch.altitude.value + epoch.sep.value;
  ui->altitudeEPHLineEdit->setText(fixed(ellipsoidal, kValueDecimals));
  ui->speedKmHLineEdit->setText(fixed(epoch.speed, kValueDecimals));
  ui->hDOPLineEdit->setText(fixed(epoch.hdop, kValueDecimals));
  ui->pDOPLineEdit->setText(fixed(epoch.pdop, kValueDecimals));
  ui->fixModeLineEdit->setText(fixModeName(epoch.fixmode));
  ui->qualityIndicatorLineEdit->setText(
      epoch.gnss_quality < 0 ? QString()
                             : QString::fromStdString(PMSModel::ggaQualityText(static_cast<unsigned>(epoch.gnss_quality))));
}

void Data::addMileage(const nmea_s& epoch) {
  if (!usable(epoch.latitude)) {
    ui->lineEditMileage->clear();
    mileageKm = 0;
    previousLatitude = 0;
    previousLongitude = 0;
    return;
  }
  if (previousLatitude != 0 || previousLongitude != 0) {
    const double metres =
        mileageStepMetres(previousLatitude, previousLongitude, epoch.latitude.value, epoch.longitude.value);
    if (std::isfinite(metres)) mileageKm += metres / kMetresPerKm;
    ui->lineEditMileage->setText(QString::number(mileageKm, 'f', kThreeDecimals));
  }
  previousLatitude = epoch.latitude.value;
  // A longitude that is not a number holds no position to measure the next step from.
  previousLongitude = std::isfinite(epoch.longitude.value) ? epoch.longitude.value : 0;
}

void Data::updatePRVLData(const prvl_s& values) {
  const auto accuracy = [&](QLineEdit* field, const valid_value_s<double_t>& value) {
    if (!value.valid && !values.cleared) return;
    field->setText(usable(value) ? QString::number(value.value, 'g', kAccuracyDigits) : QString());
  };
  accuracy(ui->_2DAccMLineEdit, values.epeValue5);
  accuracy(ui->_3DAccMLineEdit, values.epeValue6);
  // The solution type of the calibration sentence wins over the INS mode, which wins over the PVA fix mode.
  writeWhenValid(ui->dRTypeLineEdit, values.drpvaSolution, values.cleared, fixModeText);
  writeWhenValid(ui->dRTypeLineEdit, values.insMode, values.cleared, drModeText);
  writeWhenValid(ui->dRTypeLineEdit, values.drcalSolution, values.cleared, solutionTypeText);
  writeWhenValid(ui->dRStatusLineEdit, values.drcalStatus, values.cleared, calibrationStatusText);
}

void Data::updatePSTMData(const pstm_s& values) {
  if (values.dr2Text.isEmpty()) return;
  const bool imuCalibrated = values.dr2Text.contains(kCalibrated);
  if (values.dr2Value.valid) {
    ui->IMUStatusEdit->setText(imuCalibrated && values.dr2Value.value != 0 ? kReady : kNotReady);
  }
  const LUMO_PSTMDRCAL_O_T& calibration = values.drcal;
  if (calibration.dr_is_calib.present) {
    const bool ready = calibration.dr_is_calib.value != 0 && calibration.odo_is_calib.value != 0 &&
                       calibration.gyro_sensitivity_is_calib.value != 0 &&
                       calibration.gyro_bias_is_calib.value != 0 &&
                       (calibration.imu_flag.value & kLowByte) == kLowByte && imuCalibrated;
    ui->dRStatusLineEdit->setText(ready ? kReady : kNotReady);
  }
}

void Data::clearUI() {
  for (QLineEdit* field : ui->scrollAreaWidgetContents_4->findChildren<QLineEdit*>()) field->clear();
  mileageKm = 0;
}
