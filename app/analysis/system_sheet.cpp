#include "qc_seconds.h"
#include "report_sheets.h"

#include <array>
#include <cmath>
#include <map>

namespace {

const char* const kSystemSheetName = "RTCM单星系质量分析统计汇总";
const char* const kAllConstellations = "GPS+BDS+GAL+QZSS+GLO+IRN";
constexpr int kBandCount = 3;
constexpr int kBlockRows = 10;
constexpr int kFirstBlockRow = 3;
constexpr int kDynamicStatistics = 11, kAllStatistics = 17;
constexpr int kSlipRatio = 6, kEpochCount = 8, kSlipCount = 9, kValidCount = 10;

struct Constellation {
  const char* name;
  int system;
};
constexpr Constellation kConstellations[] = {{"GPS", 1}, {"BDS", 32}, {"GAL", 8}, {"QZSS", 16}, {"GLO", 4}, {"IRN", 64}};

struct Statistic {
  const char* title;
  const char* what;  // the labels are "单星系频段" / "单系统" / "总系统" followed by this
};
constexpr Statistic kStatistics[kAllStatistics] = {
    {"伪距双差残差(m)", "伪距双差残差"},       {"伪距双差残差(m)-cep95", "伪距双差残差"},
    {"载波双差残差(mm)", "载波双差残差"},      {"载波双差残差(mm)-cep95", "载波双差残差"},
    {"数据完整率", "数据完整率"},              {"数据完整率-24", "数据完整率"},
    {"周跳比", "周跳比"},                      {"信噪比(dB)", "信噪比"},
    {"历元数", "历元数"},                      {"周跳数", "周跳数"},
    {"有效数", "有效数"},                      {"伪距历元间四次差", "伪距历元间四次差"},
    {"伪距历元间四次差-cep95", "伪距历元间四次差"}, {"GF二次差", "GF二次差"},
    {"GF二次差-cep95", "GF二次差"},            {"多普勒残差", "多普勒残差"},
    {"多普勒残差-cep95", "多普勒残差"},
};

struct Pair {
  double sum = 0;
  int32_t count = 0;
  double value() const { return count == 0 ? 0.0 : sum / count; }
};
using Bands = std::array<Pair, kBandCount>;
using Table = std::map<int, std::map<int, Bands>>;  // system -> scene index -> bands

double mean(double sum, int32_t count) { return count == 0 ? 0.0 : sum / count; }
double cep(const std::vector<double>& values) { return percentile95Of(values); }

// One satellite's band into the pair of statistic k.
void add(Pair& p, int k, const dv::sqc_freq_acc_s& a, const dv::sqc_dyn_qa_stat_s& s) {
  auto plain = [&p](double v) {
    p.sum += v;
    p.count += 1;
  };
  const double span = (a.last_seen - a.first_seen + 1) * s.rate_hz;
  switch (k) {
    case 0: plain(mean(a.pr_sum, a.pr_count)); break;
    case 1: plain(cep(a.pr_values)); break;
    case 2: plain(mean(a.cp_sum, a.cp_count)); break;
    case 3: plain(cep(a.cp_values)); break;
    case 4: plain(a.epochs == 0 || span == 0 ? 0.0 : a.snr_count / span); break;
    case 5: plain(a.epochs == 0 ? 0.0 : static_cast<double>(a.snr_count) / a.epochs); break;
    case kSlipRatio: p.sum += a.snr_count, p.count += a.slip_count; break;
    case 7: plain(mean(a.snr_sum, a.snr_count)); break;
    case kEpochCount: p.sum = s.expected_epochs, p.count = 1; break;
    case kSlipCount: p.sum += a.slip_count, p.count = 1; break;
    case kValidCount: p.sum += a.snr_count, p.count = 1; break;
    case 11: plain(mean(a.pr4_sum, a.pr4_count)); break;
    case 12: plain(cep(a.pr4_values)); break;
    case 13: plain(mean(a.gf_sum, a.gf_count)); break;
    case 14: plain(cep(a.gf_values)); break;
    case 15: plain(mean(a.dop_sum, a.dop_count)); break;
    case 16: plain(cep(a.dop_values)); break;
    default: break;
  }
}

QVariant valueOrMissing(double v) { return v == 0 ? QVariant(kNotAvailable) : QVariant(fixed3(v)); }

}  // namespace

void writeSystemSheetHeader(ExcelHandle* excel, int* columns, const std::vector<dv::scene_jsons>& scenes,
                            const QColor& background) {
  *columns = 0;
  QVariantList first = {"", ""}, second = {"", ""};
  for (const dv::scene_jsons& s : scenes) {
    first << QString("%1(%2~%3)").arg(QString::fromStdString(s.scene), timeText(s.begin), timeText(s.end)) << ""
          << "";
    second << "L1" << "L2" << "L5";
  }
  *columns = first.size();
  const QString header = QString("A1:%1%2").arg(columnLetters(*columns)).arg(2);
  excel->SetValues({QVariant(first), QVariant(second)}, header);
  excel->MergeCells("A1:B2");
  for (size_t j = 0; j < scenes.size(); ++j) {
    excel->MergeCells(cellRange(3 + 3 * static_cast<int>(j), 1, 5 + 3 * static_cast<int>(j), 1));
  }
  excel->SetBackgroundColor(header, background.red(), background.green(), background.blue());
  excel->SetFontColorIndex(header, kFontWhite);
  excel->SetBold(header);
  excel->AutoFit();
}

void writeSystemSheet(ExcelHandle* excel, const SceneResults& scenes, dv::ProgressCallback progress,
                      const SatelliteSelection& selection, bool dynamic) {
  const int K = dynamic ? kDynamicStatistics : kAllStatistics;
  std::vector<Table> tables(K);
  excel->AddSheet(QString::fromUtf8(kSystemSheetName));
  std::vector<dv::scene_jsons> heads;
  for (const SceneResult& r : scenes) heads.push_back(r.first);
  const int M = heads.empty() ? 0 : heads.back().index + 1;
  int n = 0;
  writeSystemSheetHeader(excel, &n, heads, QColor(kHeaderRed, kHeaderGreen, kHeaderBlue));
  const int S = static_cast<int>(scenes.size());

  // Accumulation over the selected satellites' bands with observations.
  for (int i = 0; i < S; ++i) {
    if (progress) progress(static_cast<double>(i + 1) / S);
    const dv::sqc_dyn_qa_stat_s& s = scenes[i].second;
    for (const auto& [system, sats] : s.systems) {
      for (int k = 0; k < K; ++k) {
        for (const auto& [prn, bands] : sats) {
          if (!selected(selection, nolvex::satelliteId(system, prn))) continue;
          for (int b = 0; b < kBandCount; ++b) {
            if (bands[b].snr_count > 0) add(tables[k][system][scenes[i].first.index][b], k, bands[b], s);
          }
        }
      }
    }
  }

  // How many constellations give a non-zero value, per statistic, scene position and band.
  std::vector<std::vector<std::array<int, kBandCount>>> contributors(K, std::vector<std::array<int, kBandCount>>(S));
  for (int k = 0; k < K; ++k) {
    for (const Constellation& c : kConstellations) {
      const auto found = tables[k].find(c.system);
      if (found == tables[k].end() || found->second.empty()) continue;
      for (int p = 0; p < S; ++p) {
        const Bands& bands = found->second[scenes[p].first.index];
        for (int b = 0; b < kBandCount; ++b) contributors[k][p][b] += bands[b].value() != 0 ? 1 : 0;
      }
    }
  }

  QList<QVariant> rows;
  auto emptyRow = [n]() {
    QVariantList row;
    for (int i = 0; i < n; ++i) row << "";
    return row;
  };
  for (int k = 0; k < K; ++k) {
    if (progress) progress(static_cast<double>(k + 1) / K);
    std::vector<Bands> single(M);
    QVariantList title = emptyRow();
    title[0] = QString::fromUtf8(kStatistics[k].title);
    rows << QVariant(title) << QVariant(emptyRow());
    bool firstConstellation = true;
    for (const Constellation& c : kConstellations) {
      QVariantList row = {firstConstellation ? QString::fromUtf8("单星系频段") + QString::fromUtf8(kStatistics[k].what)
                                             : QString(),
                          c.name};
      firstConstellation = false;
      const auto found = tables[k].find(c.system);
      if (found == tables[k].end() || found->second.empty()) {
        for (int i = 0; i < 3 * S; ++i) row << kNotAvailable;
        rows << QVariant(row);
        continue;
      }
      for (int p = 0; p < S; ++p) {
        const int index = scenes[p].first.index;
        const Bands& bands = found->second[index];
        for (int b = 0; b < kBandCount; ++b) {
          const double v = bands[b].value();
          row << valueOrMissing(v);
          Pair& u = single[index][b];
          if (k == kSlipRatio) {
            u.sum += bands[b].sum;
            u.count += bands[b].count;
          } else if (k == kEpochCount || k == kSlipCount || k == kValidCount) {
            u.sum += bands[b].sum;
          } else if (v != 0) {
            u.sum += v / contributors[k][p][b];
          }
        }
      }
      rows << QVariant(row);
    }
    QVariantList singleRow = {QString::fromUtf8("单系统") + QString::fromUtf8(kStatistics[k].what), kAllConstellations};
    QVariantList allRow = {QString::fromUtf8("总系统") + QString::fromUtf8(kStatistics[k].what), kAllConstellations};
    for (int p = 0; p < S; ++p) {
      const Bands& u = single[scenes[p].first.index];
      double normalSum = 0, total = 0;
      int normals = 0;
      int32_t totalCount = 0;
      for (int b = 0; b < kBandCount; ++b) {
        const double value = k == kSlipRatio ? u[b].value() : u[b].sum;
        singleRow << (k == kSlipRatio ? valueOrMissing(value) : QVariant(fixed3(value)));
        if (std::isnormal(value)) normalSum += value, ++normals;
        total += u[b].sum;
        totalCount += u[b].count;
      }
      if (k == kSlipRatio) {
        allRow << valueOrMissing(totalCount == 0 ? 0.0 : total / totalCount);
      } else {
        allRow << (normals == 0 ? QVariant(kNotAvailable) : QVariant(fixed3(normalSum / normals)));
      }
      allRow << "" << "";
    }
    rows << QVariant(singleRow) << QVariant(allRow);
  }

  const int lastRow = kFirstBlockRow - 1 + kBlockRows * K;
  const QString lastColumn = columnLetters(n);
  excel->SetValues(rows, QString("A3:%1%2").arg(lastColumn).arg(lastRow));
  excel->SetBorder(QString("A1:%1%2").arg(lastColumn).arg(lastRow));
  for (int k = 0; k < K; ++k) {
    if (progress) progress(static_cast<double>(k + 1) / K);
    const int f = kFirstBlockRow + kBlockRows * k;
    excel->MergeCells(QString("A%1:A%2").arg(f).arg(f + 1));
    excel->MergeCells(QString("B%1:%2%3").arg(f).arg(lastColumn).arg(f + 1));
    excel->MergeCells(QString("A%1:A%2").arg(f + 2).arg(f + 7));
    const QString labels = QString("A%1:A%2").arg(f + 2).arg(f + 9);
    excel->SetBackgroundColor(labels, kDateRed, kDateGreen, kDateBlue);
    excel->SetFontColorIndex(labels, kFontWhite);
    excel->SetBold(labels);
    for (int j = 0; j < S; ++j) excel->MergeCells(cellRange(3 + 3 * j, f + 9, 5 + 3 * j, f + 9));
  }
  excel->AutoFit();
  excel->FreezePanes(0, 2);
}
