// A whole run of the worker on the simulated static recordings, in both analysis types, and runs that cannot
// produce reports.
#include "analysis_recordings.hpp"
#include "analysis_worker.h"
#include "sim_static.hpp"
#include "workbook_reader.hpp"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const QRegularExpression kPrefix(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[(INFO|ERROR)\])");

struct Spied {
  QStringList messages;  // without the time prefix
  QList<QString> phases;
  int finished = 0;
};

Spied run(dv::rtcm_stas_param& param) {
  QRTCM_Analysis_Worker worker;
  QSignalSpy messages(&worker, &QRTCM_Analysis_Worker::messageChanged);
  QSignalSpy progress(&worker, &QRTCM_Analysis_Worker::progressChanged);
  QSignalSpy finished(&worker, &QRTCM_Analysis_Worker::runFinished);
  worker.run_td(&param);
  Spied s;
  for (const QList<QVariant>& m : messages) {
    const QString text = m[0].toString();
    EXPECT_TRUE(kPrefix.match(text).hasMatch()) << text.toStdString();
    s.messages << text.mid(26);
  }
  for (const QList<QVariant>& p : progress) {
    if (s.phases.isEmpty() || s.phases.back() != p[1].toString()) s.phases << p[1].toString();
  }
  s.finished = finished.count();
  return s;
}

dv::rtcm_stas_param params(const std::string& reports, int type) {
  return analysis_recordings::runOf(sim_static::truth_ecef(), reports, type);
}

TEST(AnalysisWorker, ARunLeavesEveryReport) {
  const struct {
    int type;
    int columns;
    int lastRow2;
  } cases[] = {{rtcm_analysis::Dynamic, 16, 112}, {rtcm_analysis::ZeroBaseLine, 24, 172}};
  for (const auto& c : cases) {
    const test_files::TempFolder dir;
    const std::string reports = dir / "reports with blanks ü";
    fs::create_directory(reports);
    dv::rtcm_stas_param p = params(reports, c.type);
    const Spied s = run(p);
    EXPECT_EQ(s.messages, (QStringList{"[INFO]Start rtcm quality analysis! ", "[INFO]Start Generat Reports !",
                                       "[INFO]Generat Reports Finished!"}));
    EXPECT_EQ(s.phases, (QList<QString>{"Data Time Alignment", "Generate Detail Data", "Generate QC Report",
                                        "Generate QC Summary Report"}));
    EXPECT_EQ(s.finished, 1);

    // One time text in all names.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d{6}$)").match(QString::fromStdString(p.time_tag)).hasMatch());
    EXPECT_EQ(p.csv_name, "RTCM quality analysis detailed data-" + p.time_tag + ".csv");
    EXPECT_EQ(p.xlsx_name, "RTCM quality analysis statistical report-" + p.time_tag + ".xlsx");
    EXPECT_EQ(p.qc_name, "qc-" + p.time_tag + ".qc");
    for (const std::string& name : {p.qc_name, p.time_tag + "_ms_time.csv", p.time_tag + "_bs_time.csv"}) {
      EXPECT_GT(fs::file_size(fs::path(reports) / name), 0u) << name;
    }

    const std::string csv = test_files::read_file(reports + "/" + p.csv_name);
    size_t lines = 0, start = 0;
    for (size_t at; (at = csv.find('\n', start)) != std::string::npos; start = at + 1, ++lines) {
      ASSERT_GT(at, start);
      ASSERT_EQ(csv[at - 1], '\r');
      const std::string line = csv.substr(start, at - 1 - start);
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), c.columns - 1);
    }
    EXPECT_GT(lines, 49u * 20u);

    const nlohmann::json doc = workbook_reader::read(reports + "/" + p.xlsx_name);
    ASSERT_EQ(doc["sheets"].size(), 2u);
    EXPECT_EQ(doc["sheets"][0]["name"], "RTCM质量分析统计汇总");
    EXPECT_EQ(doc["sheets"][1]["max_row"], c.lastRow2);
    EXPECT_EQ(workbook_reader::text(doc["sheets"][0], "C3"), "G01");
    EXPECT_FALSE(fs::exists(reports + "/" + p.xlsx_name + ".tmp"));
  }
}

TEST(AnalysisWorker, RunsWithoutReports) {
  const test_files::TempFolder dir;
  for (const std::string& folder : {std::string(), dir / "missing"}) {
    dv::rtcm_stas_param p = params(folder, rtcm_analysis::Dynamic);
    const Spied s = run(p);
    EXPECT_EQ(s.messages, QStringList{"[ERROR]Report directory not found: " + QString::fromStdString(folder)});
    EXPECT_EQ(s.finished, 1);
    EXPECT_TRUE(p.csv_name.empty());
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));

  dv::rtcm_stas_param p = params(dir.path(), rtcm_analysis::Dynamic);
  p.scene_path.clear();
  const Spied s = run(p);
  EXPECT_EQ(s.messages, (QStringList{"[INFO]Start rtcm quality analysis! ", "[INFO]Start Generat Reports !",
                                     "[ERROR]Scene Segmentation Failure!", "[INFO]Generat Reports Finished!"}));
  EXPECT_EQ(s.finished, 1);
  EXPECT_FALSE(fs::exists(dir / p.xlsx_name));
  EXPECT_FALSE(fs::exists(dir / p.csv_name));

  // A detail file that cannot be opened and a workbook that cannot be saved: the run goes on and says so.
  // The worker names its files from the clock; folders of every name of the next two minutes stand in the way.
  const test_files::TempFolder blockedDir;
  dv::rtcm_stas_param blocked = params(blockedDir.path(), rtcm_analysis::ZeroBaseLine);
  const QDateTime now = QDateTime::currentDateTime();
  for (int second = 0; second < 120; ++second) {
    const std::string time = now.addSecs(second).toString("yyyy-MM-dd hhmmss").toStdString();
    fs::create_directory(blockedDir / ("RTCM quality analysis statistical report-" + time + ".xlsx"));
    fs::create_directory(blockedDir / ("RTCM quality analysis detailed data-" + time + ".csv"));
  }
  const Spied b = run(blocked);
  ASSERT_EQ(b.messages.size(), 5);
  EXPECT_TRUE(b.messages[1].startsWith("[ERROR]Detail data file could not be opened: "));
  EXPECT_TRUE(b.messages[3].startsWith("[ERROR]Report workbook could not be saved: "));
  EXPECT_EQ(b.messages[4], "[INFO]Generat Reports Finished!");
  EXPECT_EQ(b.finished, 1);
  EXPECT_TRUE(fs::is_directory(blockedDir / blocked.xlsx_name));
  EXPECT_FALSE(fs::exists(blockedDir / (blocked.xlsx_name + ".tmp")));
}

// The recording without its ephemeris messages.
std::string withoutEphemerides(const std::string& stream) {
  constexpr int kFrameOverhead = 6;
  std::string kept;
  for (std::size_t at = 0; at + 5 <= stream.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(stream[at + i]); };
    const std::size_t size = ((byte(1) & 0x03u) << 8 | byte(2)) + kFrameOverhead;
    const int number = byte(3) << 4 | byte(4) >> 4;
    if (number != 1019 && number != 1042 && number != 1046) kept += stream.substr(at, size);
    at += size;
  }
  return kept;
}

TEST(AnalysisWorker, AFailedRunSaysWhyAndLeavesNoFile) {
  const test_files::TempFolder inputs;
  const std::string noEphemerides = inputs / "no ephemerides.rtcm3", empty = inputs / "empty.rtcm3";
  test_files::write_file(noEphemerides,
                         withoutEphemerides(test_files::read_file(analysis_recordings::recordings(sim_static::truth_ecef()).rover)));
  test_files::write_file(empty, "");
  const struct {
    const char* legend;
    std::string dv::rtcm_stas_param::*input;
    std::string path;
    QStringList reasons;
  } cases[] = {
      {"missing rover file", &dv::rtcm_stas_param::rover_path, inputs / "missing.rtcm3",
       {"[ERROR]moving_station file path not exists!:" + QString::fromStdString(inputs / "missing.rtcm3")}},
      {"missing truth file", &dv::rtcm_stas_param::truth_path, inputs / "missing.nmea",
       {"[ERROR]truth_value file path not exists!:" + QString::fromStdString(inputs / "missing.nmea")}},
      {"no ephemeris", &dv::rtcm_stas_param::rover_path, noEphemerides,
       {"[ERROR]eph msg not exists!", "[ERROR]Time alignment failure!"}},
      {"no common epoch", &dv::rtcm_stas_param::base_path, empty, {"[ERROR]Time alignment failure!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    const test_files::TempFolder reports;
    dv::rtcm_stas_param p = params(reports.path(), rtcm_analysis::Dynamic);
    p.*c.input = c.path;
    const Spied s = run(p);
    EXPECT_EQ(s.messages, (QStringList{"[INFO]Start rtcm quality analysis! "} + c.reasons +
                           QStringList{"[INFO]Start Generat Reports !", "[ERROR]Scene Segmentation Failure!",
                                       "[INFO]Generat Reports Finished!"}));
    EXPECT_EQ(s.finished, 1);
    EXPECT_TRUE(fs::is_empty(reports.path()));
  }

  // A check file that cannot be made: the run goes on and says so. Folders of its names for the next two
  // minutes stand in the way.
  const test_files::TempFolder reports;
  const QDateTime now = QDateTime::currentDateTime();
  for (int second = 0; second < 120; ++second) {
    fs::create_directory(reports / ("qc-" + now.addSecs(second).toString("yyyy-MM-dd hhmmss").toStdString() + ".qc"));
  }
  dv::rtcm_stas_param p = params(reports.path(), rtcm_analysis::ZeroBaseLine);
  const Spied s = run(p);
  ASSERT_EQ(s.messages.size(), 4);
  EXPECT_EQ(s.messages[1], "[ERROR]QC file could not be opened: " + QString::fromStdString(reports / p.qc_name));
  EXPECT_TRUE(fs::exists(reports / p.xlsx_name));
  EXPECT_GT(fs::file_size(reports / p.csv_name), 0u);
}

}  // namespace
