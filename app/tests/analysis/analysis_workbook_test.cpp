// The report workbook: column letters, percentiles, the range operations, a failed save, and both sheets
// read back by an independent reader with values computed here from 1 Hz epoch lists.
#include "excel_handle.h"
#include "qc_seconds.h"
#include "report_sheets.h"
#include "scene_statistics.h"
#include "temp_files.hpp"
#include "workbook_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using workbook_reader::number;
using workbook_reader::text;

TEST(AnalysisWorkbook, ColumnLettersAndPercentile) {
  const std::pair<int, const char*> letters[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
  for (const auto& [n, expected] : letters) EXPECT_EQ(columnLetters(n), expected) << n;
  std::vector<double> none;
  EXPECT_EQ(percentile95(none), 0.0);
  std::vector<double> one = {4.0};
  EXPECT_EQ(percentile95(one), 4.0);
  std::vector<double> twenty, twentyOne;
  for (int i = 20; i >= 1; --i) twenty.push_back(i);
  for (int i = 21; i >= 1; --i) twentyOne.push_back(i);
  EXPECT_EQ(percentile95(twenty), 19.0);
  EXPECT_EQ(percentile95(twentyOne), 20.0);
  EXPECT_TRUE(std::is_sorted(twenty.begin(), twenty.end()));
  for (size_t n : {1, 2, 19, 20, 21, 100}) {  // the copy's selection finds the same element
    std::vector<double> values;
    for (size_t i = 0; i < n; ++i) values.push_back(static_cast<double>((i * 37) % n));
    EXPECT_EQ(percentile95Of(values), percentile95(values)) << n;
  }
}

TEST(AnalysisWorkbook, RangeOperationsAndSaving) {
  const test_files::TempFolder dir;
  ExcelHandle excel;
  EXPECT_EQ(excel.SetBold("A1"), -1);  // no workbook yet
  EXPECT_EQ(excel.AddSheet("x"), -1);
  EXPECT_EQ(excel.FreezePanes(0, 2), -1);
  EXPECT_EQ(excel.SaveAs(QString::fromStdString(dir / "none.xlsx")), 0);
  EXPECT_FALSE(excel.lastSaveFailed());
  EXPECT_FALSE(std::filesystem::exists(dir / "none.xlsx"));

  EXPECT_EQ(excel.CreateWorkbook("first"), 0);
  EXPECT_EQ(excel.CreateWorkbook("again"), 1);
  EXPECT_EQ(excel.SetValues({QVariant(QVariantList{"a", 2, 2.5, ""})}, "A1:D1"), 0);
  for (const char* bad : {"A0", "1A", "a1", "A1:", "A1:B2:C3", "", "ZZZZ1"}) {
    EXPECT_EQ(excel.MergeCells(bad), -1) << bad;
    EXPECT_EQ(excel.SetBold(bad), -1) << bad;
  }
  EXPECT_EQ(excel.SetBackgroundColor("A1:B1", 31, 78, 120), 0);
  EXPECT_EQ(excel.SetFontColorIndex("A1:B1", 2), 0);
  EXPECT_EQ(excel.AddSheet("second"), 0);
  EXPECT_EQ(excel.SetValues({QVariant(QVariantList{"b"})}, "A1"), 0);
  EXPECT_EQ(excel.SelectFirstSheet(), 0);

  // A folder in the way: the save fails and leaves no file.
  std::filesystem::create_directory(dir / "taken.xlsx");
  excel.SaveAs(QString::fromStdString(dir / "taken.xlsx"));
  EXPECT_TRUE(excel.lastSaveFailed());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.xlsx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "taken.xlsx.tmp"));

  excel.SaveAs(QString::fromStdString(dir / "ok.xlsx"));
  EXPECT_FALSE(excel.lastSaveFailed());
  EXPECT_FALSE(std::filesystem::exists(dir / "ok.xlsx.tmp"));
  const nlohmann::json doc = workbook_reader::read(dir / "ok.xlsx");
  ASSERT_EQ(doc["sheets"].size(), 2u);
  EXPECT_EQ(doc["active"], 0);
  const nlohmann::json& first = doc["sheets"][0];
  EXPECT_EQ(first["name"], "first");
  EXPECT_EQ(text(first, "A1"), "a");
  EXPECT_TRUE(number(first, "B1"));
  EXPECT_EQ(text(first, "C1"), "2.5");
  EXPECT_EQ(text(first, "D1"), "");
  EXPECT_EQ(first["cells"]["A1"]["fill"], "FF1F4E78");
  EXPECT_EQ(first["cells"]["A1"]["font"], "FFFFFFFF");
  EXPECT_EQ(excel.Quit(), 0);
  EXPECT_EQ(excel.Quit(), 0);
}

// --- Both sheets on statistics computed from 1 Hz epoch lists ---

constexpr int kSheetGps = 1, kSheetBds = 32, kSheetGal = 8;

constexpr double kLeapSeconds = 18.0;  // GPS - UTC in 2023

double gpsSecondsOf(double hour, double minute, double second) {
  const double ep[6] = {2023, 1, 8, hour, minute, second};
  return epoch2sec(ep) + kLeapSeconds;
}

// 100 epochs at 1 Hz from 08:00:00 UTC; per system a PRN and its L1 pseudorange residual, other bands
// without signal. G02 slips once in every ten epochs.
SceneResults oneHertzScenes(const std::vector<std::tuple<int, int, double>>& satellites) {
  nolvex::SQcResultList list;
  for (int i = 0; i < 100; ++i) {
    nolvex::SQcDynamicDataEpoch e;
    e.time = gpsSecondsOf(8, 0, i);
    for (const auto& [system, prn, pr] : satellites) {
      nolvex::SQcSatResult& s = e.systems[system][static_cast<uint8_t>(prn)];
      s.elevation = 40;
      s.freq[0].snr = 40;
      s.freq[0].prResidual = pr;
      s.freq[0].cpResidual = 0.01;
      s.freq[0].slip = system == kSheetGps && prn == 2 && i % 10 == 0 ? 1 : 0;
    }
    list.push_back(e);
  }
  dv::scene_jsons scene;
  scene.scene = "static";
  scene.begin_time = "080000";
  scene.end_time = "080139";
  SceneResults out;
  sceneStatistics({scene}, {}, list, [&](dv::scene_jsons s, dv::sqc_dyn_qa_stat_s st) { out.emplace_back(s, st); });
  return out;
}

nlohmann::json written(const SceneResults& scenes, const SatelliteSelection& selection, bool dynamic,
                       const test_files::TempFolder& dir) {
  ExcelHandle excel;
  writeSummarySheet(&excel, scenes, {}, selection, dynamic);
  writeSystemSheet(&excel, scenes, {}, selection, dynamic);
  saveReportWorkbook(&excel, QString::fromStdString(dir / "report.xlsx"));
  return workbook_reader::read(dir / "report.xlsx");
}

TEST(AnalysisWorkbook, SummarySheetValuesAndLayout) {
  const test_files::TempFolder dir;
  const SceneResults scenes = oneHertzScenes({{kSheetGps, 2, 0.4}, {kSheetBds, 7, 0.6}, {kSheetGal, 11, 0.0}});
  ASSERT_EQ(scenes.size(), 1u);
  const struct {
    bool dynamic;
    const char* lastColumn;
    int lastRow2;
  } layouts[] = {{true, "AI", 112}, {false, "AY", 172}};
  for (const auto& l : layouts) {
    const nlohmann::json doc = written(scenes, {}, l.dynamic, dir);
    ASSERT_EQ(doc["sheets"].size(), 2u);
    EXPECT_EQ(doc["active"], 0);
    const nlohmann::json& s1 = doc["sheets"][0];
    const nlohmann::json& s2 = doc["sheets"][1];
    EXPECT_EQ(s1["name"], "RTCM质量分析统计汇总");
    EXPECT_EQ(s2["name"], "RTCM单星系质量分析统计汇总");
    EXPECT_EQ(s1["freeze"], "A3");
    EXPECT_EQ(s2["freeze"], "A3");
    EXPECT_EQ(columnLetters(s1["max_column"]).toStdString(), l.lastColumn);
    EXPECT_EQ(s1["max_row"], 5);
    EXPECT_EQ(s2["max_row"], l.lastRow2);
    const auto& merged = s1["merged"];
    for (const char* m : {"A1:A2", "B1:B2", "C1:C2"}) EXPECT_NE(std::find(merged.begin(), merged.end(), m), merged.end());
    EXPECT_NE(std::find(merged.begin(), merged.end(), l.dynamic ? "D1:O1" : "D1:S1"), merged.end());
    EXPECT_NE(std::find(merged.begin(), merged.end(), l.dynamic ? "Z1:AI1" : "AJ1:AY1"), merged.end());
    EXPECT_EQ(text(s1, l.dynamic ? "P1" : "T1"), "L2");
    EXPECT_EQ(s1["cells"]["D2"]["fill"], "FF1F4E78");
    EXPECT_EQ(s1["cells"]["D2"]["font"], "FFFFFFFF");
    EXPECT_TRUE(s1["cells"]["D2"]["bold"].get<bool>());
    EXPECT_EQ(s1["cells"]["A3"]["fill"], "FF5B9BD5");

    // Rows by system key: GPS (1), Galileo (8), BeiDou (32).
    EXPECT_EQ(text(s1, "A3"), "2023/01/08 08:00:00.000");
    EXPECT_EQ(text(s1, "B3"), "2023/01/08 08:01:39.000");
    EXPECT_EQ(text(s1, "C3"), "G02");
    EXPECT_EQ(text(s1, "C4"), "E11");
    EXPECT_EQ(text(s1, "C5"), "C07");
    EXPECT_EQ(text(s1, "D3"), "40.000");
    EXPECT_EQ(text(s1, "E3"), "0.400");
    EXPECT_EQ(text(s1, "G3"), "1.900");       // 0.01 cycles x 190 mm
    EXPECT_EQ(text(s1, "I3"), "100.00%");
    EXPECT_EQ(text(s1, "K3"), "10.000");      // 100 observed epochs per 10 slips
    EXPECT_EQ(text(s1, "K4"), " ");           // no slip
    const std::string observed = l.dynamic ? "L" : "P";
    EXPECT_EQ(text(s1, observed + "3"), "100");
    EXPECT_TRUE(number(s1, observed + "3"));
    EXPECT_FALSE(number(s1, "E3"));
    const std::string l2 = l.dynamic ? "P" : "T";
    EXPECT_EQ(text(s1, l2 + "3"), "0");  // L2 without signal: SNR "0", residuals "N/A"
    EXPECT_EQ(text(s1, l.dynamic ? "Q3" : "U3"), "N/A");

    // Sheet 2: block 0 (L1 pseudorange) rows 5-12, slip ratio rows 65-72, epochs 85-92, slips 95-102.
    EXPECT_EQ(text(s2, "C1"), "static(2023/01/08 08:00:00.000~2023/01/08 08:01:39.000)");
    EXPECT_EQ(text(s2, "E2"), "L5");
    EXPECT_EQ(text(s2, "A3"), "伪距双差残差(m)");
    EXPECT_EQ(text(s2, "A5"), "单星系频段伪距双差残差");
    const std::pair<const char*, const char*> values[] = {
        {"C5", "0.400"},  {"C6", "0.600"},  {"C7", "N/A"},     {"C8", "N/A"}, {"D5", "N/A"},
        {"C11", "0.500"}, {"D11", "0.000"}, {"C12", "0.500"},  {"B11", "GPS+BDS+GAL+QZSS+GLO+IRN"},
        {"C65", "10.000"}, {"C66", "N/A"},  {"C71", "30.000"}, {"C85", "100.000"}, {"C91", "300.000"},
        {"C95", "10.000"}, {"C96", "N/A"},  {"C101", "10.000"},
    };
    for (const auto& [cell, value] : values) EXPECT_EQ(text(s2, cell), value) << cell << (l.dynamic ? " Dynamic" : "");
    EXPECT_FALSE(number(s2, "C85"));
    EXPECT_EQ(s2["cells"]["A5"]["fill"], "FF5B9BD5");
    const auto& merged2 = s2["merged"];
    for (const char* m : {"A1:B2", "C1:E1", "A3:A4", "A5:A10", "C12:E12"}) {
      EXPECT_NE(std::find(merged2.begin(), merged2.end(), m), merged2.end()) << m;
    }
  }
}

TEST(AnalysisWorkbook, SatelliteSelectionKeepsExactIds) {
  const test_files::TempFolder dir;
  const SceneResults scenes = oneHertzScenes({{kSheetGps, 2, 0.4}, {kSheetGps, 3, 0.2}, {kSheetBds, 7, 0.6}});
  const nlohmann::json doc = written(scenes, {"G02", "R02", "c07"}, true, dir);
  const nlohmann::json& s1 = doc["sheets"][0];
  EXPECT_EQ(text(s1, "C3"), "G02");
  EXPECT_EQ(text(s1, "C4"), "");
  EXPECT_EQ(text(doc["sheets"][1], "C6"), "N/A");  // BeiDou left out
  const nlohmann::json none = written(scenes, {"X99"}, false, dir);
  EXPECT_EQ(none["sheets"][0]["max_row"], 2);      // the header alone
}

}  // namespace
