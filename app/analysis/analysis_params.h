// The analysis form's values as the settings keep them.
#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QSettings>
#include <QString>

#include "analysis_run.h"

#include <cstdint>

struct QRTCM_Analysis_Param {
  int32_t type = rtcm_analysis::Dynamic;
  QString rover_path, truth_path, base_path, scene_path, report_dir;
  bool carrier_residual_enable = false, pseudo_residual_enable = false, snr_enable = false, azimuth_enable = false,
       elevation_enable = false, spare_flag1 = false, spare_flag2 = false;
  double carrier_residual_max = 0, pseudo_residual_max = 0, snr_min = 0, azimuth_min = 0, elevation_min = 0;
  int32_t spare_value = 0;
  QString satellites_text;
};
Q_DECLARE_METATYPE(QRTCM_Analysis_Param)

QDataStream& operator<<(QDataStream& out, const QRTCM_Analysis_Param& p);
QDataStream& operator>>(QDataStream& in, QRTCM_Analysis_Param& p);

inline const char* const kAnalysisSettingsKey = "QRTCMAnalysis/out_param";

// Registers the meta type and its stream operators; repeat calls are harmless.
void registerAnalysisParam();
// The stored record under kAnalysisSettingsKey; the default record when none is stored or it does not read back.
QRTCM_Analysis_Param loadAnalysisParam(QSettings& settings);
void storeAnalysisParam(QSettings& settings, const QRTCM_Analysis_Param& param);
