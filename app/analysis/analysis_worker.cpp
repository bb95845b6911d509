#include "analysis_worker.h"

#include "alignment.h"
#include "detail_writer.h"
#include "file_io.h"
#include "qc_driver.h"
#include "qc_log.h"
#include "report_sheets.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

const char* const kInfo = "[INFO]";
const char* const kError = "[ERROR]";
const char* const kNameTime = "yyyy-MM-dd hhmmss";

// A run without results leaves no file: what it wrote is empty or cut off. Only the run's own files go, and
// only files (a folder of the same name stays).
void removeRunFiles(const dv::rtcm_stas_param& param) {
  const std::string timePrefix = reportPath(param.report_dir, param.time_tag);
  for (const std::string& path : {reportPath(param.report_dir, param.csv_name), reportPath(param.report_dir, param.qc_name),
                                  timePrefix + kRoverTimesSuffix, timePrefix + kBaseTimesSuffix}) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  }
}

}  // namespace

QRTCM_Analysis_Worker::QRTCM_Analysis_Worker(QObject* parent) : QObject(parent) {}

QRTCM_Analysis_Worker::~QRTCM_Analysis_Worker() = default;

void QRTCM_Analysis_Worker::message(const char* tag, const QString& text) {
  emit messageChanged("[" + QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz") + "] " + tag + text);
}

void QRTCM_Analysis_Worker::run_td(dv::rtcm_stas_param* param) {
  if (!param) return;
  const QString folder = QString::fromLocal8Bit(param->report_dir.c_str());
  if (param->report_dir.empty() || !QFileInfo(folder).isDir()) {
    message(kError, "Report directory not found: " + folder);
    emit runFinished();
    return;
  }
  const SatelliteSelection selection = param->satellites_enable ? param->satellites : SatelliteSelection();
  // One reading of the clock names all of a run's files.
  const std::string time = QDateTime::currentDateTime().toString(kNameTime).toStdString();
  param->csv_name = "RTCM quality analysis detailed data-" + time + ".csv";
  param->xlsx_name = "RTCM quality analysis statistical report-" + time + ".xlsx";
  param->qc_name = "qc-" + time + ".qc";
  param->time_tag = time;
  const std::string xlsxPath = reportPath(param->report_dir, param->xlsx_name);
  const std::unique_ptr<ExcelHandle> excel(createExcelHandle());
  const std::string csvPath = reportPath(param->report_dir, param->csv_name);
  File csv(std::fopen(csvPath.c_str(), "w+"));

  message(kInfo, "Start rtcm quality analysis! ");
  if (!csv) message(kError, "Detail data file could not be opened: " + QString::fromLocal8Bit(csvPath.c_str()));
  const bool dynamic = param->type == rtcm_analysis::Dynamic;
  SceneResults scenes;
  {
    // Every reason the check gives for a failure is shown too, not only printed.
    const QcErrorCapture reasons([this](const char* text, std::size_t size) {
      const QString reason = QString::fromLocal8Bit(text, static_cast<int>(size)).trimmed();
      if (!reason.isEmpty()) message(kError, reason);
    });
    rtcmQcRun(
        param, [this](double p) { emit progressChanged(p, "Data Time Alignment"); },
        [&](const nolvex::SQcResultList* list) {
          // Without the file there is nothing to write; the reason was given at the start.
          if (csv && list && !list->empty()) {
            writeDetailEpochs(csv.get(), *list, [this](double p) { emit progressChanged(p, "Generate Detail Data"); },
                              dynamic);
          }
        },
        [&](dv::scene_jsons scene, dv::sqc_dyn_qa_stat_s stat) {
          scenes.emplace_back(std::move(scene), std::move(stat));
        });
  }

  message(kInfo, "Start Generat Reports !");
  if (!scenes.empty()) {
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const SceneResult& a, const SceneResult& b) { return a.first.index < b.first.index; });
    writeSummarySheet(excel.get(), scenes, [this](double p) { emit progressChanged(p, "Generate QC Report"); },
                      selection, dynamic);
    writeSystemSheet(excel.get(), scenes, [this](double p) { emit progressChanged(p, "Generate QC Summary Report"); },
                     selection, dynamic);
  } else {
    message(kError, "Scene Segmentation Failure!");
  }
  const QString workbookPath = QString::fromLocal8Bit(xlsxPath.c_str());
  saveReportWorkbook(excel.get(), workbookPath);
  if (excel->lastSaveFailed()) message(kError, "Report workbook could not be saved: " + workbookPath);
  csv.reset();
  if (scenes.empty()) removeRunFiles(*param);
  message(kInfo, "Generat Reports Finished!");
  emit runFinished();
}
