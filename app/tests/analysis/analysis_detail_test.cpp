// The detail CSV: GBK titles, CR LF, 16 or 24 columns, the number formats and the header written once.
#include "detail_writer.h"
#include "temp_files.hpp"

#include <QStringList>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

const char* const kTitles =
    "UTC时间戳,PRN,方位角,高度角,L1信噪比(dB),L1伪距双差残差(m),L1载波双差残差(mm),L1周跳,L1 伪距历元间四次差,"
    "L1 多普勒残差,L2信噪比(dB),L2伪距双差残差(m),L2载波双差残差(mm),L2周跳,L2 伪距历元间四次差,L2 GF二次差,"
    "L2 多普勒残差,L5信噪比(dB),L5伪距双差残差(m),L5载波双差残差(mm),L5周跳,L5 伪距历元间四次差,L5 GF二次差,"
    "L5 多普勒残差";

nolvex::SQcResultList epochs() {
  nolvex::SQcDynamicDataEpoch e;
  e.time = 1673172018.0;
  nolvex::SQcSatResult& s = e.systems[32][7];
  s.azimuth = -12.5;
  s.elevation = 45.25;
  for (nolvex::SQcFreqResult& f : s.freq) {
    f.snr = 40.5;
    f.prResidual = -0.0126;
    f.cpResidual = -0.01;
    f.prFourthDiff = 2500000;
    f.dopplerResidual = -0.00025;
    f.gfSecondDiff = 0;
  }
  s.freq[1].slip = 3;
  e.systems[1][5] = s;
  nolvex::SQcDynamicDataEpoch empty;
  empty.time = e.time + 1;
  return {e, empty};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    out.push_back(text.substr(start, at - start));
  }
  EXPECT_EQ(start, text.size());
  return out;
}

TEST(AnalysisDetail, LayoutsFormatsAndHeader) {
  const QStringList all = QString::fromUtf8(kTitles).split(',');
  const struct {
    bool dynamic;
    int columns;
    const char* g05;
  } cases[] = {
      {true, 16,
       "2023/01/08 10:00:00.000,G05,-12.500,45.250,40.500,0.0126,1.900,0,40.500,0.013,2.400,3,40.500,0.013,1.200,0"},
      {false, 24,
       "2023/01/08 10:00:00.000,G05,-12.500,45.250,40.500,0.0126,1.900,0,2.5e+06,0.00025,40.500,0.013,2.400,3,2.5e+06,0,"
       "0.00025,40.500,0.013,1.200,0,2.5e+06,0,0.00025"},
  };
  for (const auto& c : cases) {
    const test_files::TempFolder dir;
    FILE* f = std::fopen((dir / "detail.csv").c_str(), "w+");
    std::vector<double> progress;
    writeDetailEpochs(f, epochs(), [&](double p) { progress.push_back(p); }, c.dynamic);
    writeDetailEpochs(f, epochs(), {}, c.dynamic);
    std::fclose(f);
    const std::vector<std::string> got = lines(test_files::read_file(dir / "detail.csv"));
    ASSERT_EQ(got.size(), 5u);  // header once, two lines per call
    QStringList titles;
    for (const QString& t : all) {
      if (!c.dynamic || !(t.contains("四次差") || t.contains("多普勒") || t.contains("GF"))) titles << t;
    }
    EXPECT_EQ(got[0], QTextCodec::codecForName("GBK")->fromUnicode(titles.join(',')).toStdString());
    EXPECT_EQ(titles.size(), c.columns);
    EXPECT_EQ(got[1], c.g05);
    EXPECT_EQ(got[2].substr(0, 28), "2023/01/08 10:00:00.000,C07,");
    EXPECT_EQ(got[3], got[1]);
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));
  }
}

TEST(AnalysisDetail, NoStream) {
  testing::internal::CaptureStderr();
  writeDetailEpochs(nullptr, epochs(), {}, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8("详细数据未打开!\r\n")).toStdString());
}

}  // namespace
