// Epochs built from fuzzed bytes through the engine's entry: the check kind, the two positions, a few
// ephemerides, and records of any receiver, satellite, time and observation in any number (more than one
// satellite-position step handles included). The result lines go to a temporary file.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "file_input.hpp"
#include "qc_engine.h"
#include "qc_records.h"

namespace {

constexpr uint32_t kEpoch = 1673172000;  // 2023-01-08 10:00:00, GPS
constexpr int kMaxEphemerides = 16;
constexpr int kMaxRecords = 320;
constexpr double kPoint[3] = {-481819.31349724, 5507219.95375401, 3170373.73538364};

double position_coordinate(FuzzedDataProvider& in, int axis) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return 0.0;
    case 1:
      return kPoint[axis];
    default:
      return in.ConsumeFloatingPoint<double>();
  }
}

eph ephemeris(FuzzedDataProvider& in) {
  eph e{};
  e.sat = in.ConsumeIntegralInRange(1, kQcMaxSat);
  e.iode = in.ConsumeIntegral<int8_t>();
  e.code = in.ConsumeIntegral<uint16_t>();
  e.toe = e.toc = {kEpoch + in.ConsumeIntegralInRange<uint32_t>(0, 20000) - 10000, 0.0};
  e.A = in.ConsumeFloatingPointInRange(2.5e7, 4.3e7);
  e.e = in.ConsumeProbability<double>() * 0.1;
  e.i0 = in.ConsumeFloatingPoint<double>();
  e.OMG0 = in.ConsumeFloatingPoint<double>();
  e.omg = in.ConsumeFloatingPoint<double>();
  e.M0 = in.ConsumeFloatingPoint<double>();
  e.toes = in.ConsumeFloatingPointInRange(0.0, 604800.0);
  e.f0 = in.ConsumeFloatingPointInRange(-1e-3, 1e-3);
  return e;
}

obs_record record(FuzzedDataProvider& in) {
  obs_record o{};
  o.rcv = in.ConsumeIntegralInRange<uint8_t>(0, 3);
  o.sat = in.ConsumeIntegral<uint8_t>();
  o.time = {kEpoch + in.ConsumeIntegralInRange<uint32_t>(0, 80) - 40, in.ConsumeProbability<double>()};
  for (int b = 0; b < kQcFreqSlots; ++b) {
    o.P[b] = in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeFloatingPointInRange(2e7, 2.6e7);
    o.L[b] = in.ConsumeFloatingPoint<double>();
    o.D[b] = in.ConsumeFloatingPoint<float>();
    o.SNR[b] = in.ConsumeIntegral<uint16_t>();
    o.LLI[b] = in.ConsumeIntegral<uint8_t>();
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile output;
  FuzzedDataProvider in(data, size);
  const int flag = in.ConsumeIntegralInRange(0, 1);
  double base_pos[3], true_pos[3];
  for (int i = 0; i < 3; ++i) base_pos[i] = position_coordinate(in, i), true_pos[i] = position_coordinate(in, i);
  std::vector<eph> ephs(static_cast<size_t>(in.ConsumeIntegralInRange(0, kMaxEphemerides)));
  for (eph& e : ephs) e = ephemeris(in);
  std::vector<obs_record> records(static_cast<size_t>(in.ConsumeIntegralInRange(0, kMaxRecords)));
  for (obs_record& o : records) o = record(in);

  nav_data nav{};
  nav.eph = ephs.data();
  nav.n = nav.nmax = static_cast<int32_t>(ephs.size());
  const obs_set set{static_cast<int32_t>(records.size()), static_cast<int32_t>(records.size()), records.data()};
  qc_result_block result{};
  nolvex_gnssInit(output.path());
  // Several epochs, so the zero-baseline history fills and its statistics run.
  for (int k = 0; k < 5; ++k) nolvex_rtcmQC(flag, &set, &nav, base_pos, true_pos, &result);
  return 0;
}
