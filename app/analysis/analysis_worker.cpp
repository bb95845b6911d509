#include "analysis_worker.h"

#include "detail_writer.h"
#include "file_io.h"
#include "qc_driver.h"
#include "report_sheets.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

const char* const kInfo = "[INFO]";
const char* const kError = "[ERROR]";
const char* const kNameTime = "yyyy-MM-dd hhmmss";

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
  rtcmQcRun(
      param, [this](double p) { emit progressChanged(p, "Data Time Alignment"); },
      [&](const nolvex::SQcResultList* list) {
        if (list && !list->empty()) {
          writeDetailEpochs(csv.get(), *list, [this](double p) { emit progressChanged(p, "Generate Detail Data"); },
                            dynamic);
        }
      },
      [&](dv::scene_jsons scene, dv::sqc_dyn_qa_stat_s stat) { scenes.emplace_back(std::move(scene), std::move(stat)); });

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
  message(kInfo, "Generat Reports Finished!");
  emit runFinished();
}
