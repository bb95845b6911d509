#include "alignment.h"

#include "analysis_run.h"
#include "file_io.h"
#include "nmea_truth.h"
#include "qc_log.h"
#include "qc_seconds.h"
#include "report_format.h"
#include "rtcm_epoch.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kTimeText = 64;
constexpr double kTen = 10.0;

void writeTimeLine(FILE* file, double time) {
  char text[kTimeText] = {};
  sec2str(time, text, kTimeDecimals);
  printCrlf(file, "%s,%d\n", text, rtcmAlignment.ephWeek);
}

// Whole seconds only: -1, 0 or 1.
int compareSeconds(double a, double b) {
  const double wa = std::floor(a), wb = std::floor(b);
  return wa < wb ? -1 : wa > wb ? 1 : 0;
}

// The time cut to `decimals` places after the point; the whole seconds stay apart so that nothing overflows.
double cut(double t, int decimals) {
  if (decimals <= 0) return t;
  const double whole = std::floor(t);
  const double scale = std::pow(kTen, decimals);
  return whole + std::floor((t - whole) * scale) / scale;
}

// Everything one pass keeps apart from the files.
struct Pass {
  nolvex::SNavData nav;
  nolvex::SObsData rover, base;
  dv::nmea_truth_s truth;
  double truthTime = 0;  // the truth's time as of its latest GGA
  LUMO_NMEA_StateMachine_T nmea;
  RtcmEpochStream roverStream, baseStream;
  bool basePending = false;
};

}  // namespace

int compareWithin(double a, double b, int n) {
  const double tol = std::pow(kTen, -n);
  const double d = a - b;
  return d < -tol ? -1 : d > tol ? 1 : 0;
}

int alignFiles(const std::string& roverPath, const std::string& truthPath, const std::string& basePath,
               const std::string& prefix, int decimals, const dv::ProgressCallback& progress,
               const dv::EpochCallback& onEpoch, int type, std::size_t blockSize) {
  rtcmAlignment = RtcmAlignmentState();
  const int64_t roverSize = fileSize(roverPath);
  fileSize(truthPath);
  fileSize(basePath);
  const File roverTimes(std::fopen((prefix + kRoverTimesSuffix).c_str(), "wb+"));
  const File baseTimes(std::fopen((prefix + kBaseTimesSuffix).c_str(), "wb+"));

  const File roverFile(std::fopen(roverPath.c_str(), "rb"));
  if (!roverFile) {
    qcLog(kQcError, "moving_station file path not exists!:%s", roverPath.c_str());
    return 1;
  }
  const File truthFile(std::fopen(truthPath.c_str(), "rb"));
  if (!truthFile && type != rtcm_analysis::ZeroBaseLine) {
    qcLog(kQcError, "truth_value file path not exists!:%s", truthPath.c_str());
    return 1;
  }
  const File baseFile(std::fopen(basePath.c_str(), "rb"));
  if (!baseFile) {
    qcLog(kQcError, "base_station file path not exists!:%s", basePath.c_str());
    return 1;
  }

  const auto pass = std::make_unique<Pass>();
  LUMO_Init_NMEA_State(&pass->nmea);
  std::vector<char> block(blockSize > 0 ? blockSize : kAlignmentBlock);
  int64_t count = 0;
  long reported = -1;
  auto call = [&](dv::nmea_truth_s* truth) {
    if (onEpoch) onEpoch(&pass->nav, &pass->rover, &pass->base, truth);
  };

  // Reads the truth forward to the rover epoch and calls back (without truth when the truth is past it);
  // nothing when the truth file ends first. The truth epoch counts from its GGA on: an RMC dates the next epoch
  // before its position arrives, and the epoch must not be paired with the previous epoch's position.
  auto withTruth = [&]() {
    for (;;) {
      const int c = compareWithin(cut(pass->rover.time, decimals), cut(pass->truthTime, decimals),
                                  kAlignmentDecimals);
      if (c <= 0) {
        call(c == 0 ? &pass->truth : nullptr);
        return;
      }
      const int byte = std::fgetc(truthFile.get());
      if (byte == EOF) return;
      if (readNmeaTruth(&pass->truth, &pass->nmea, static_cast<uint8_t>(byte))) pass->truthTime = pass->truth.time;
    }
  };

  // The base loop of one complete rover epoch.
  auto pairWithBase = [&]() {
    while (!std::feof(baseFile.get())) {
      if (pass->basePending) {
        const int c = type == rtcm_analysis::ZeroBaseLine
                          ? compareWithin(pass->rover.time, pass->base.time, kAlignmentDecimals)
                          : compareSeconds(pass->rover.time, pass->base.time);
        if (c == 0) {
          if (type == rtcm_analysis::ZeroBaseLine) {
            call(nullptr);
          } else if (truthFile && !std::feof(truthFile.get())) {
            withTruth();
          }
          return;
        }
        if (c < 0) return;
        pass->base.sats.clear();
      }
      const int byte = std::fgetc(baseFile.get());
      if (byte == EOF) continue;
      pass->basePending = readRtcmEpoch(nullptr, &pass->base, pass->baseStream, static_cast<uint8_t>(byte), false);
      if (pass->basePending) writeTimeLine(baseTimes.get(), pass->base.time);
    }
  };

  while (!std::feof(roverFile.get())) {
    const long n = readChunk(roverFile.get(), block.size(), block.data());
    if (n < 0 || std::ferror(roverFile.get())) break;
    count += n;
    for (long i = 0; i < n; ++i) {
      if (!readRtcmEpoch(&pass->nav, &pass->rover, pass->roverStream, static_cast<uint8_t>(block[i]), true) ||
          rtcmAlignment.ephWeek <= 0) {
        continue;
      }
      writeTimeLine(roverTimes.get(), pass->rover.time);
      pairWithBase();
      pass->rover.sats.clear();
      pass->rover.time = 0;
    }
    const double fraction = roverSize > 0 ? static_cast<double>(count) / static_cast<double>(roverSize) : 1.0;
    const long permille = std::lround(std::floor(fraction * kPermille));
    if (permille != reported || std::feof(roverFile.get())) {  // steps of 0.1 %, and the end
      reported = permille;
      if (progress) progress(fraction);
      std::printf("progress:%lf\r", fraction);
    }
  }
  if (rtcmAlignment.ephWeek == 0) {
    qcLog(kQcError, "\r\n");
    qcLog(kQcError, "eph msg not exists!\r\n");
  }
  rtcmAlignment.ephWeek = 0;
  return 0;
}
