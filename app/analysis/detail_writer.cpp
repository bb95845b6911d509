#include "detail_writer.h"

#include "detail_titles_gbk.h"
#include "qc_log.h"
#include "qc_seconds.h"
#include "report_format.h"
#include "scene_statistics.h"

#include <cmath>
#include <string>

namespace {

enum class Value { Snr, Pseudorange, Carrier, Slip, FourthDiff, Doppler, GeometryFree };
enum class Format { Fixed3, General6, Integer };

struct Column {
  int title;  // index into kDetailTitlesGbk
  int slot;
  Value value;
  Format format;
  bool zeroBaselineOnly;
};

// After the four columns of time, id, azimuth and elevation.
constexpr Column kColumns[] = {
    {4, 0, Value::Snr, Format::Fixed3, false},          {5, 0, Value::Pseudorange, Format::General6, false},
    {6, 0, Value::Carrier, Format::Fixed3, false},      {7, 0, Value::Slip, Format::Integer, false},
    {8, 0, Value::FourthDiff, Format::General6, true},  {9, 0, Value::Doppler, Format::General6, true},
    {10, 1, Value::Snr, Format::Fixed3, false},         {11, 1, Value::Pseudorange, Format::Fixed3, false},
    {12, 1, Value::Carrier, Format::Fixed3, false},     {13, 1, Value::Slip, Format::Integer, false},
    {14, 1, Value::FourthDiff, Format::General6, true}, {15, 1, Value::GeometryFree, Format::General6, true},
    {16, 1, Value::Doppler, Format::General6, true},    {17, 2, Value::Snr, Format::Fixed3, false},
    {18, 2, Value::Pseudorange, Format::Fixed3, false}, {19, 2, Value::Carrier, Format::Fixed3, false},
    {20, 2, Value::Slip, Format::Integer, false},       {21, 2, Value::FourthDiff, Format::General6, true},
    {22, 2, Value::GeometryFree, Format::General6, true}, {23, 2, Value::Doppler, Format::General6, true},
};
constexpr int kLeadingTitles = 4;
constexpr std::size_t kNumberText = 64;

double valueOf(const nolvex::SQcFreqResult& r, Value v, int slot) {
  switch (v) {
    case Value::Snr: return r.snr;
    case Value::Pseudorange: return std::fabs(r.prResidual);
    case Value::Carrier: return std::fabs(r.cpResidual) * kCarrierFactors[slot];  // mm, as the title says
    case Value::Slip: return r.slip;
    case Value::FourthDiff: return std::fabs(r.prFourthDiff);
    case Value::Doppler: return std::fabs(r.dopplerResidual);
    case Value::GeometryFree: return std::fabs(r.gfSecondDiff);
  }
  return 0;
}

void append(std::string& line, double value, Format format) {
  char text[kNumberText];
  switch (format) {
    case Format::Fixed3: std::snprintf(text, sizeof text, "%.3f", value); break;
    case Format::General6: std::snprintf(text, sizeof text, "%.6g", value); break;
    case Format::Integer: std::snprintf(text, sizeof text, "%d", static_cast<int>(value)); break;
  }
  line += ',';
  line += text;
}

void writeHeader(FILE* stream, bool dynamic) {
  std::string header;
  for (int i = 0; i < kLeadingTitles; ++i) header += std::string(i ? "," : "") + kDetailTitlesGbk[i];
  for (const Column& c : kColumns) {
    if (!dynamic || !c.zeroBaselineOnly) header += std::string(",") + kDetailTitlesGbk[c.title];
  }
  header += "\r\n";
  std::fwrite(header.data(), 1, header.size(), stream);
}

}  // namespace

void writeDetailEpochs(FILE* stream, const nolvex::SQcResultList& epochs, dv::ProgressCallback progress,
                       bool dynamic) {
  if (!stream) {
    qcLog(kQcError, "%s", kDetailNotOpenGbk);
    return;
  }
  std::fseek(stream, 0, SEEK_END);
  if (std::ftell(stream) == 0) writeHeader(stream, dynamic);
  std::printf("\r\n");
  const double n = static_cast<double>(epochs.size());
  std::size_t i = 0;
  long reported = -1;
  std::string line;
  for (const nolvex::SQcDynamicDataEpoch& epoch : epochs) {
    const double fraction = static_cast<double>(++i) / n;
    const long permille = std::lround(std::floor(fraction * kPermille));
    if (permille != reported) {  // progress in steps of 0.1 %, the last one always
      reported = permille;
      if (progress) progress(fraction);
      std::printf("qc report progress:%f \r", fraction);
    }
    char time[kNumberText] = {};
    sec2str(gpst2utc_sec(epoch.time), time, kTimeDecimals);
    for (const auto& [system, sats] : epoch.systems) {
      for (const auto& [prn, sat] : sats) {
        line = time;
        line += ',';
        line += nolvex::satelliteId(system, prn);
        append(line, sat.azimuth, Format::Fixed3);
        append(line, sat.elevation, Format::Fixed3);
        for (const Column& c : kColumns) {
          if (!dynamic || !c.zeroBaselineOnly) append(line, valueOf(sat.freq[c.slot], c.value, c.slot), c.format);
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), stream);
      }
    }
  }
}
