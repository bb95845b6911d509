#include "qc_driver.h"

#include "alignment.h"
#include "qc_alg_epoch.h"
#include "qc_log.h"
#include "qc_trace.h"
#include "scene_file.h"
#include "scene_statistics.h"

#include <filesystem>
#include <vector>

std::string reportPath(const std::string& dir, const std::string& name) {
  return (std::filesystem::path(dir) / name).string();
}

void rtcmQcRun(const dv::rtcm_stas_param* param, const dv::ProgressCallback& progress,
               const dv::DetailCallback& detail, const dv::SceneCallback& scene) {
  if (!param) return;
  std::vector<dv::scene_jsons> scenes;
  readSceneJson(param->scene_path, scenes);
  if (scenes.empty()) return;

  const std::string qcPath = reportPath(param->report_dir, param->qc_name);
  nolvex::CQcAlgEpoch check(qcPath);
  // The engine writes to standard error when it cannot create its file.
  if (!std::filesystem::is_regular_file(qcPath)) qcLog(kQcError, "QC file could not be opened: %s\r\n", qcPath.c_str());
  nolvex::SQcResultList results;
  dv::EpochCallback onEpoch;
  if (param->type == rtcm_analysis::Dynamic) {
    onEpoch = [&](nolvex::SNavData* nav, nolvex::SObsData* rover, nolvex::SObsData* base, dv::nmea_truth_s* truth) {
      qcDynamicEpoch(nav, rover, base, truth, check, results);
    };
  } else if (param->type == rtcm_analysis::ZeroBaseLine) {
    onEpoch = [&](nolvex::SNavData* nav, nolvex::SObsData* rover, nolvex::SObsData* base, dv::nmea_truth_s*) {
      qcZeroBaselineEpoch(nav, rover, base, check, results);
    };
  }
  const int failed = alignFiles(param->rover_path, param->truth_path, param->base_path,
                                reportPath(param->report_dir, param->time_tag), param->time_decimals, progress,
                                onEpoch, param->type, kAlignmentBlock);
  if (failed == 0 && !results.empty()) {
    if (detail) detail(&results);
    sceneStatistics(scenes, param->limits, results, scene);
  } else if (failed == 0) {
    qcLog(kQcError, "\r\n");
    qcLog(kQcError, "Time alignment failure!\r\n");
  }
  tool_traceclose();  // the run's .qc file is complete
}
