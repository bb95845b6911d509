// The record an RTCM quality analysis runs from, and the analysis type. Plain C++: the quality-check headers
// use names that Qt's keywords would hide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtcm_analysis {
enum RtcmAnalysisType : int32_t { Dynamic = 0, ZeroBaseLine = 1 };
}  // namespace rtcm_analysis
using rtcm_analysis::RtcmAnalysisType;

namespace dv {

// The five thresholds, each applied only where its flag is set.
struct rtcm_stas_limits {
  double carrier_residual_max = 0;
  bool carrier_residual_enable = false;
  double pseudo_residual_max = 0;
  bool pseudo_residual_enable = false;
  double snr_min = 0;
  bool snr_enable = false;
  double azimuth_min = 0;
  bool azimuth_enable = false;
  double elevation_min = 0;
  bool elevation_enable = false;
};

// One analysis run. Paths are local 8-bit bytes; names and satellites UTF-8.
struct rtcm_stas_param {
  int32_t type = rtcm_analysis::Dynamic;
  std::string rover_path, truth_path, base_path, scene_path, report_dir;
  std::string time_tag, qc_name, csv_name, xlsx_name;
  rtcm_stas_limits limits;
  int32_t time_decimals = 0;
  std::vector<std::string> satellites;
  bool satellites_enable = false;
};

}  // namespace dv
