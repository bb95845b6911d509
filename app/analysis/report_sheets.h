// The two sheets of the statistical report workbook, written through an ExcelHandle, and the save that ends
// the workbook: per satellite and band ("RTCM质量分析统计汇总") and per constellation ("RTCM单星系质量分析统计汇总").
#pragma once

#include "analysis_records.h"
#include "excel_handle.h"
#include "qc_seconds.h"
#include "report_format.h"

#include <QColor>
#include <QString>

#include <string>
#include <utility>
#include <vector>

using SceneResult = std::pair<dv::scene_jsons, dv::sqc_dyn_qa_stat_s>;
using SceneResults = std::vector<SceneResult>;
using SatelliteSelection = std::vector<std::string>;  // satellite ids; empty keeps every satellite

// A time of the report (seconds since 1970) as the sheets write it.
inline QString timeText(double t) {
  char text[64] = {};
  sec2str(t, text, kTimeDecimals);
  return QString::fromLatin1(text);
}

inline constexpr int kHeaderRed = 31, kHeaderGreen = 78, kHeaderBlue = 120;
inline constexpr int kDateRed = 91, kDateGreen = 155, kDateBlue = 213;
inline constexpr int kFontBlack = 1, kFontWhite = 2;

// Creates the workbook and writes its first sheet: one row per scene and selected satellite from row 3 on.
void writeSummarySheet(ExcelHandle* excel, const SceneResults& scenes, dv::ProgressCallback progress,
                       const SatelliteSelection& selection, bool dynamic);
// Rows 1 and 2 of the first sheet; *columns becomes 35 (Dynamic) or 51.
void writeSummarySheetHeader(ExcelHandle* excel, int* columns, bool dynamic, const QColor& background);
// First sheet current, SaveAs(path), Quit.
void saveReportWorkbook(ExcelHandle* excel, QString path);

// Adds the second sheet: 11 (Dynamic) or 17 blocks of 10 rows, three band columns per scene.
void writeSystemSheet(ExcelHandle* excel, const SceneResults& scenes, dv::ProgressCallback progress,
                      const SatelliteSelection& selection, bool dynamic);
// Rows 1 and 2 of the second sheet; *columns becomes 2 + 3 x scenes.
void writeSystemSheetHeader(ExcelHandle* excel, int* columns, const std::vector<dv::scene_jsons>& scenes,
                            const QColor& background);

// Whether the selection keeps a satellite id (exact comparison).
bool selected(const SatelliteSelection& selection, const std::string& id);
// "A1"-style range texts.
QString cellRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
QString fixed3(double value);
