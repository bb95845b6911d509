#include "qc_seconds.h"
#include "report_sheets.h"

#include <algorithm>

namespace {

const char* const kSummarySheetName = "RTCM质量分析统计汇总";
constexpr int kFirstDataRow = 3;

enum Title {
  Snr, Pr, PrCep, Cp, CpCep, Completeness, Completeness24, SlipRatio, Pr4, Pr4Cep, Dop, DopCep, Gf, GfCep,
  Observed, Slips, Epochs, Ideal
};
const char* const kTitles[] = {"信噪比(dB)", "伪距双差残差(m)", "伪距双差残差(m)-cep95", "载波双差残差(mm)",
                               "载波双差残差(mm)-cep95", "数据完整率", "数据完整率-24h", "周跳比", "伪距历元间四次差",
                               "伪距历元间四次差-cep95", "多普勒残差", "多普勒残差-cep95", "GF二次差", "GF二次差-cep95",
                               "实际卫星观测个数", "周跳数", "历元数", "理想卫星观测个数"};
const char* const kBands[] = {"L1", "L2", "L5"};

std::vector<Title> bandTitles(int band, bool dynamic) {
  std::vector<Title> titles = {Snr, Pr, PrCep, Cp, CpCep, Completeness, Completeness24, SlipRatio};
  if (!dynamic) {
    titles.insert(titles.end(), {Pr4, Pr4Cep, Dop, DopCep});
    if (band > 0) titles.insert(titles.end(), {Gf, GfCep});
  }
  titles.insert(titles.end(), {Observed, Slips});
  if (band == 0) titles.insert(titles.end(), {Epochs, Ideal});
  return titles;
}

// Mean or 95th percentile of a residual, with the sheet's rules for missing data.
QVariant residual(const dv::sqc_freq_acc_s& a, double sum, int32_t count, const std::vector<double>& values,
                  bool cep) {
  if (a.snr_count == 0) return kNotAvailable;
  if (count == 0) return "0";
  return fixed3(cep ? percentile95Of(values) : sum / count);
}

QVariant percentOf(double part, double whole) {
  if (whole == 0) return kNotAvailable;
  return QString::number(kPercent * part / whole, 'f', 2) + "%";
}

QVariant cell(Title t, const dv::sqc_freq_acc_s& a, const dv::sqc_dyn_qa_stat_s& s, int32_t sceneEpochs) {
  switch (t) {
    case Snr: return a.snr_count == 0 ? QVariant("0") : QVariant(fixed3(a.snr_sum / a.snr_count));
    case Pr: return residual(a, a.pr_sum, a.pr_count, {}, false);
    case PrCep: return residual(a, a.pr_sum, a.pr_count, a.pr_values, true);
    case Cp: return residual(a, a.cp_sum, a.cp_count, {}, false);
    case CpCep: return residual(a, a.cp_sum, a.cp_count, a.cp_values, true);
    case Pr4: return residual(a, a.pr4_sum, a.pr4_count, {}, false);
    case Pr4Cep: return residual(a, a.pr4_sum, a.pr4_count, a.pr4_values, true);
    case Dop: return residual(a, a.dop_sum, a.dop_count, {}, false);
    case DopCep: return residual(a, a.dop_sum, a.dop_count, a.dop_values, true);
    case Gf: return residual(a, a.gf_sum, a.gf_count, {}, false);
    case GfCep: return residual(a, a.gf_sum, a.gf_count, a.gf_values, true);
    case Completeness:
      if (a.epochs == 0) return kNotAvailable;
      return percentOf(a.snr_count, (a.last_seen - a.first_seen + 1) * s.rate_hz);
    case Completeness24: return a.epochs == 0 ? QVariant(kNotAvailable) : percentOf(a.snr_count, a.epochs);
    case SlipRatio:
      if (a.snr_count == 0) return kNotAvailable;
      if (a.slip_count == 0) return " ";
      return fixed3(static_cast<double>(a.snr_count) / a.slip_count);
    case Observed: return a.snr_count;
    case Slips: return a.slip_count;
    case Epochs: return sceneEpochs;
    case Ideal: return a.epochs;
  }
  return QVariant();
}

}  // namespace

bool selected(const SatelliteSelection& selection, const std::string& id) {
  return selection.empty() || std::find(selection.begin(), selection.end(), id) != selection.end();
}

QString cellRange(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  return QString("%1%2:%3%4").arg(columnLetters(firstColumn)).arg(firstRow).arg(columnLetters(lastColumn)).arg(lastRow);
}

QString fixed3(double value) { return QString::number(value, 'f', 3); }

void writeSummarySheetHeader(ExcelHandle* excel, int* columns, bool dynamic, const QColor& background) {
  *columns = 0;
  QVariantList first = {"起始时间(UTC)", "结束时间(UTC)", "PRN"}, second = {"", "", ""};
  std::vector<int> groupStart;
  for (int band = 0; band < 3; ++band) {
    groupStart.push_back(first.size() + 1);
    const std::vector<Title> titles = bandTitles(band, dynamic);
    for (size_t i = 0; i < titles.size(); ++i) {
      first.push_back(i == 0 ? kBands[band] : "");
      second.push_back(QString::fromUtf8(kTitles[titles[i]]));
    }
  }
  *columns = first.size();
  groupStart.push_back(*columns + 1);
  excel->SetValues({QVariant(first), QVariant(second)}, QString("A1:%1%2").arg(columnLetters(*columns)).arg(2));
  for (const char* fixed : {"A1:A2", "B1:B2", "C1:C2"}) excel->MergeCells(fixed);
  for (int band = 0; band < 3; ++band) excel->MergeCells(cellRange(groupStart[band], 1, groupStart[band + 1] - 1, 1));
  const QString header = QString("A1:%1%2").arg(columnLetters(*columns)).arg(2);
  excel->SetBackgroundColor(header, background.red(), background.green(), background.blue());
  excel->SetFontColorIndex(header, kFontWhite);
  excel->SetBold(header);
}

void writeSummarySheet(ExcelHandle* excel, const SceneResults& scenes, dv::ProgressCallback progress,
                       const SatelliteSelection& selection, bool dynamic) {
  excel->CreateWorkbook(QString::fromUtf8(kSummarySheetName));
  int n = 0;
  writeSummarySheetHeader(excel, &n, dynamic, QColor(kHeaderRed, kHeaderGreen, kHeaderBlue));
  QList<QVariant> rows;
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (progress) progress(static_cast<double>(i + 1) / scenes.size());
    const dv::sqc_dyn_qa_stat_s& s = scenes[i].second;
    const auto sceneEpochs = static_cast<int32_t>((s.last_time - s.first_time + 1) * s.rate_hz);
    const QString first = timeText(s.first_time), last = timeText(s.last_time);
    for (const auto& [system, sats] : s.systems) {
      for (const auto& [prn, bands] : sats) {
        const std::string id = nolvex::satelliteId(system, prn);
        if (!selected(selection, id)) continue;
        QVariantList row = {first, last, QString::fromStdString(id)};
        for (int band = 0; band < 3; ++band) {
          for (Title t : bandTitles(band, dynamic)) row.push_back(cell(t, bands[band], s, sceneEpochs));
        }
        rows.push_back(row);
      }
    }
  }
  const int lastRow = kFirstDataRow - 1 + rows.size();
  const QString lastColumn = columnLetters(n);
  if (!rows.isEmpty()) {  // no rows: the header stays alone
    excel->SetValues(rows, QString("A3:%1%2").arg(lastColumn).arg(lastRow));
    for (const char* column : {"A", "B"}) {
      const QString range = QString("%1%2:%1%3").arg(column).arg(kFirstDataRow).arg(lastRow);
      excel->SetNumberFormat(range, "yyyy/mm/dd hh:mm:ss.000");
      excel->SetBackgroundColor(range, kDateRed, kDateGreen, kDateBlue);
      excel->SetFontColorIndex(range, kFontBlack);
    }
  }
  excel->SetBorder(QString("A1:%1%2").arg(lastColumn).arg(lastRow));
  excel->AutoFit();
  excel->FreezePanes(0, 2);
}

void saveReportWorkbook(ExcelHandle* excel, QString path) {
  excel->SelectFirstSheet();
  excel->SaveAs(path);
  excel->Quit();
}
