// One quality check from the run record: scene file, alignment of the recordings, the check of every paired
// epoch, then the epoch results to the detail callback and the scenes' statistics to the scene callback.
#pragma once

#include "analysis_run.h"
#include "analysis_records.h"

#include <string>

// report_dir joined with a file name by the platform's separator.
std::string reportPath(const std::string& dir, const std::string& name);

// Reads param only. Without scenes it returns at once; when an input cannot be opened it returns after the
// alignment's message; when no epoch was checked it prints "Time alignment failure!" on standard error, as
// it prints every reason of a failure (through qcLog's error level).
void rtcmQcRun(const dv::rtcm_stas_param* param, const dv::ProgressCallback& progress,
               const dv::DetailCallback& detail, const dv::SceneCallback& scene);
