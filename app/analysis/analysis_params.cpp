#include "analysis_params.h"

#include <QVariant>

QDataStream& operator<<(QDataStream& out, const QRTCM_Analysis_Param& p) {
  out << qint32(p.type) << p.rover_path << p.truth_path << p.base_path << p.scene_path << p.report_dir;
  out << p.carrier_residual_enable << p.pseudo_residual_enable << p.snr_enable << p.azimuth_enable
      << p.elevation_enable << p.spare_flag1 << p.spare_flag2;
  out << p.carrier_residual_max << p.pseudo_residual_max << p.snr_min << p.azimuth_min << p.elevation_min;
  out << qint32(p.spare_value) << p.satellites_text;
  return out;
}

QDataStream& operator>>(QDataStream& in, QRTCM_Analysis_Param& p) {
  qint32 type = 0, spare = 0;
  in >> type >> p.rover_path >> p.truth_path >> p.base_path >> p.scene_path >> p.report_dir;
  in >> p.carrier_residual_enable >> p.pseudo_residual_enable >> p.snr_enable >> p.azimuth_enable >>
      p.elevation_enable >> p.spare_flag1 >> p.spare_flag2;
  in >> p.carrier_residual_max >> p.pseudo_residual_max >> p.snr_min >> p.azimuth_min >> p.elevation_min;
  in >> spare >> p.satellites_text;
  p.type = type;
  p.spare_value = spare;
  // A stored value cut short or damaged gives the default record rather than a half-read one.
  if (in.status() != QDataStream::Ok) p = QRTCM_Analysis_Param();
  return in;
}

void registerAnalysisParam() {
  qRegisterMetaType<QRTCM_Analysis_Param>("QRTCM_Analysis_Param");
  qRegisterMetaTypeStreamOperators<QRTCM_Analysis_Param>("QRTCM_Analysis_Param");
}

QRTCM_Analysis_Param loadAnalysisParam(QSettings& settings) {
  registerAnalysisParam();
  const QVariant fallback = QVariant::fromValue(QRTCM_Analysis_Param());
  QVariant stored = settings.value(kAnalysisSettingsKey, fallback);
  const int wanted = qMetaTypeId<QRTCM_Analysis_Param>();
  if (stored.userType() == wanted) return stored.value<QRTCM_Analysis_Param>();
  if (stored.canConvert(wanted) && stored.convert(wanted)) return stored.value<QRTCM_Analysis_Param>();
  return QRTCM_Analysis_Param();
}

void storeAnalysisParam(QSettings& settings, const QRTCM_Analysis_Param& param) {
  registerAnalysisParam();
  settings.setValue(kAnalysisSettingsKey, QVariant::fromValue(param));
}
