// What the analysis reads from the user: the scene file and the stored form values; and its console printer.
#include "analysis_params.h"
#include "analysis_test_support.hpp"
#include "file_io.h"
#include "qc_log.h"
#include "scene_file.h"
#include "temp_files.hpp"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(AnalysisInputs, SceneFiles) {
  const test_files::TempFolder dir;
  const struct {
    const char* name;
    std::string text;
    size_t scenes;
  } cases[] = {
      {"two scenes", R"({"Time":[{"Scene":"a","BeginTime":"0800","EndTime":"0900"},{"Scene":"b"}],"x":1})", 2},
      {"empty file", "", 0},
      {"not JSON", "{\"Time\":[", 0},
      {"comments", "{\"Time\":[] /* no */}", 0},
      {"root an array", "[1]", 0},
      {"no Time", R"({"time":[]})", 0},
      {"Time an object", R"({"Time":{"Scene":"a"}})", 0},
      {"element a number", R"({"Time":[{"Scene":"a"},3]})", 0},
      {"Scene a number", R"({"Time":[{"Scene":7,"BeginTime":"0800","EndTime":"0900"}]})", 0},
      {"EndTime null", R"({"Time":[{"Scene":"a","BeginTime":"0800","EndTime":null}]})", 0},
      {"too large", R"({"Time":[{"Scene":")" + std::string(kWholeFileLimit, 'x') + "\"}]}", 0},
  };
  for (const auto& c : cases) {
    test_files::write_file(dir / "scenes.json", c.text);
    std::vector<dv::scene_jsons> scenes(3);
    EXPECT_EQ(readSceneJson(dir / "scenes.json", scenes), 0);
    EXPECT_EQ(scenes.size(), c.scenes) << c.name;
  }
  test_files::write_file(dir / "scenes.json", cases[0].text);
  std::vector<dv::scene_jsons> scenes;
  readSceneJson(dir / "scenes.json", scenes);
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].scene, "a");
  EXPECT_EQ(scenes[0].end_time, "0900");
  EXPECT_EQ(scenes[1].index, 1);
  EXPECT_EQ(scenes[1].begin_time, "");

  const std::string out = analysis_test::captured(1, [&] { readSceneJson(dir / "missing.json", scenes); });
  EXPECT_TRUE(scenes.empty());
  EXPECT_EQ(out, "error:2\n");
}

TEST(AnalysisInputs, PrinterLevelsStreamsAndLength) {
  const struct {
    unsigned level;
    int fd;
  } cases[] = {{kQcDebug, 1}, {kQcInfo, 1}, {kQcWarning, 2}, {kQcError, 2}, {kQcProgress, 2}, {9, 1}};
  for (const auto& c : cases) {
    std::string other;
    const std::string text = analysis_test::captured(c.fd, [&] {
      other = analysis_test::captured(3 - c.fd, [&] { qcLog(c.level, "Time alignment failure!\r\n"); });
    });
    EXPECT_EQ(text, "Time alignment failure!\r\n") << c.level;
    EXPECT_EQ(other, "") << c.level;
  }
  const std::string path(20000, 'p');
  const std::string text = analysis_test::captured(2, [&] { qcLog(kQcError, "path:%s!", path.c_str()); });
  EXPECT_EQ(text, "path:" + std::string(kQcLogBufferSize - 1 - 5, 'p'));
}

TEST(AnalysisInputs, StoredFormValues) {
  const test_files::TempFolder dir;
  const QString file = QString::fromStdString(dir / "Config.ini");
  {
    QSettings settings(file, QSettings::IniFormat);
    const QRTCM_Analysis_Param first = loadAnalysisParam(settings);  // nothing stored yet
    EXPECT_EQ(first.type, rtcm_analysis::Dynamic);
    EXPECT_TRUE(first.rover_path.isEmpty());
    EXPECT_FALSE(first.snr_enable);
    QRTCM_Analysis_Param p;
    p.type = rtcm_analysis::ZeroBaseLine;
    p.rover_path = QString::fromUtf8("/data/rövér 1.rtcm3");
    p.report_dir = "/reports";
    p.snr_enable = true;
    p.spare_flag2 = true;
    p.carrier_residual_max = 12.7;
    p.spare_value = -5;
    p.satellites_text = "-G02 -R02";
    storeAnalysisParam(settings, p);
  }
  QSettings settings(file, QSettings::IniFormat);
  const QRTCM_Analysis_Param back = loadAnalysisParam(settings);
  EXPECT_EQ(back.type, rtcm_analysis::ZeroBaseLine);
  EXPECT_EQ(back.rover_path, QString::fromUtf8("/data/rövér 1.rtcm3"));
  EXPECT_EQ(back.report_dir, "/reports");
  EXPECT_TRUE(back.snr_enable);
  EXPECT_TRUE(back.spare_flag2);
  EXPECT_EQ(back.carrier_residual_max, 12.7);
  EXPECT_EQ(back.spare_value, -5);
  EXPECT_EQ(back.satellites_text, "-G02 -R02");

  // A stored value of another kind, or one cut short, gives the default record.
  settings.setValue(kAnalysisSettingsKey, QStringList{"x"});
  EXPECT_TRUE(loadAnalysisParam(settings).satellites_text.isEmpty());
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << back;
  }
  QDataStream in(bytes.left(bytes.size() / 2));
  QRTCM_Analysis_Param cut;
  in >> cut;
  EXPECT_TRUE(cut.rover_path.isEmpty());
  EXPECT_EQ(cut.type, rtcm_analysis::Dynamic);
}

}  // namespace
