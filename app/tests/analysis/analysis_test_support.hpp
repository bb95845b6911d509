// Small helpers of the analysis tests: frames built field by field, the alignment state set for a case, and
// the text a call printed on standard output or standard error.
#pragma once

#include "rtcm3_frames.hpp"
#include "rtcm_epoch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace analysis_test {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

// An MSM7 frame of one GPS-numbered (or other system's) satellite and one signal, multiple-message bit 0.
struct Msm7Cell {
  int sat = 3, sig = 2;
  uint64_t roughMs = 70;  // 255: no rough range
  int64_t fine = 1000;    // DF405 raw
  uint64_t lock = 500;
};
inline Bytes msm7(uint32_t number, uint32_t epoch, const Msm7Cell& c, int sync = 0) {
  FrameBuilder f(number);
  f.put(12, 0).put(30, epoch).put(1, sync).put(3, 0).put(7, 0).put(2, 0).put(2, 0).put(1, 0).put(3, 0);
  f.put(64, uint64_t{1} << (64 - c.sat)).put(32, uint64_t{1} << (32 - c.sig)).put(1, 1);
  f.put(8, c.roughMs).put(4, 0).put(10, 512).put_signed(14, 10);   // rough range, ext info, mod 0.5 ms, rate
  f.put_signed(20, c.fine).put_signed(24, 2000).put(10, c.lock).put(1, 0).put(10, 45 * 16).put_signed(15, 5);
  return f.frame();
}

// 1005 at an ECEF point (m).
inline Bytes station1005(double x, double y, double z) {
  auto raw = [](double v) { return static_cast<int64_t>(std::llround(v * 10000.0)); };
  FrameBuilder f(1005);
  f.put(12, 0).put(6, 0).put(1, 1).put(1, 0).put(1, 0).put(1, 0).put_signed(38, raw(x)).put(1, 0).put(1, 0);
  f.put_signed(38, raw(y)).put(2, 0).put_signed(38, raw(z));
  return f.frame();
}

// Message 999 sub-type EPVT with a position (arc seconds, m).
inline Bytes epvt(double latArcSec, double lonArcSec, double height) {
  FrameBuilder f(999);
  f.put(8, 21);
  f.put(12, 0).put(6, 0).put(4, 0).put(4, 0).put(8, 10).put(8, 12).put(8, 10).put(8, 10).put(8, 10);
  f.put_signed(15, 0).put(24, 0).put(12, 0).put(4, 0).put(4, 0).put(30, 0).put(16, 2244).put(8, 18);
  f.put_signed(32, std::llround(latArcSec * 1000.0)).put_signed(32, std::llround(lonArcSec * 1000.0));
  f.put_signed(20, std::llround(height * 10.0));
  return f.frame();
}

// Feeds frames through one stream; the count of completed epochs.
inline int feed(nolvex::SNavData* nav, nolvex::SObsData& epoch, RtcmEpochStream& stream, const Bytes& bytes,
                bool rover) {
  int epochs = 0;
  for (uint8_t b : bytes) epochs += readRtcmEpoch(nav, &epoch, stream, b, rover) ? 1 : 0;
  return epochs;
}

// Sets the alignment state for a case and restores a clean one after it.
struct AlignmentCase {
  explicit AlignmentCase(int32_t week = 0, gtime reference = {}) {
    rtcmAlignment = RtcmAlignmentState();
    rtcmAlignment.ephWeek = week;
    rtcmAlignment.referenceTime = reference;
  }
  ~AlignmentCase() { rtcmAlignment = RtcmAlignmentState(); }
};

// What fd (1 or 2) received while fn ran.
template <typename Fn>
std::string captured(int fd, Fn fn) {
  std::fflush(nullptr);
  char name[] = "/tmp/analysis_capture_XXXXXX";
  const int file = mkstemp(name);
  const int saved = dup(fd);
  dup2(file, fd);
  fn();
  std::fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  std::string text;
  lseek(file, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(file);
  unlink(name);
  return text;
}

}  // namespace analysis_test
