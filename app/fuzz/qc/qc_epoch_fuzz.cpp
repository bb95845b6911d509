// Epochs built from fuzzed bytes through the engine's entry: the check kind, the two positions, a few
// ephemerides, and records of any receiver, satellite, time and observation in any number (more than one
// satellite-position step handles included). The result lines go to a temporary file.
#include <cstring>
#include <vector>

#include "file_input.hpp"
#include "qc_engine.h"
#include "qc_records.h"

namespace {

// Values taken from the front of the bytes; zeros once they run out.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  template <typename T>
  T take() {
    T v{};
    const size_t n = size_ < sizeof v ? size_ : sizeof v;
    std::memcpy(&v, data_, n);
    data_ += n;
    size_ -= n;
    return v;
  }
  template <typename T>
  T range(T lo, T hi) {
    return static_cast<T>(lo + take<uint32_t>() % (static_cast<uint32_t>(hi - lo) + 1u));
  }
  double range(double lo, double hi) { return lo + (hi - lo) * (take<uint32_t>() / 4294967295.0); }
  bool flag() { return take<uint8_t>() & 1; }

 private:
  const uint8_t* data_;
  size_t size_;
};

constexpr uint32_t kEpoch = 1673172000;  // 2023-01-08 10:00:00, GPS
constexpr int kMaxEphemerides = 16;
constexpr int kMaxRecords = 320;
constexpr double kPoint[3] = {-481819.31349724, 5507219.95375401, 3170373.73538364};

double position_coordinate(Bytes& in, int axis) {
  switch (in.range(0, 2)) {
    case 0:
      return 0.0;
    case 1:
      return kPoint[axis];
    default:
      return in.take<double>();
  }
}

eph ephemeris(Bytes& in) {
  eph e{};
  e.sat = in.range(1, kQcMaxSat);
  e.iode = in.take<int8_t>();
  e.code = in.take<uint16_t>();
  e.toe = e.toc = {kEpoch + in.range<uint32_t>(0, 20000) - 10000, 0.0};
  e.A = in.range(2.5e7, 4.3e7);
  e.e = in.range(0.0, 1.0) * 0.1;
  e.i0 = in.take<double>();
  e.OMG0 = in.take<double>();
  e.omg = in.take<double>();
  e.M0 = in.take<double>();
  e.toes = in.range(0.0, 604800.0);
  e.f0 = in.range(-1e-3, 1e-3);
  return e;
}

obs_record record(Bytes& in) {
  obs_record o{};
  o.rcv = in.range<uint8_t>(0, 3);
  o.sat = in.take<uint8_t>();
  o.time = {kEpoch + in.range<uint32_t>(0, 80) - 40, in.range(0.0, 1.0)};
  for (int b = 0; b < kQcFreqSlots; ++b) {
    o.P[b] = in.flag() ? in.take<double>() : in.range(2e7, 2.6e7);
    o.L[b] = in.take<double>();
    o.D[b] = in.take<float>();
    o.SNR[b] = in.take<uint16_t>();
    o.LLI[b] = in.take<uint8_t>();
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile output;
  Bytes in(data, size);
  const int flag = in.range(0, 1);
  double base_pos[3], true_pos[3];
  for (int i = 0; i < 3; ++i) base_pos[i] = position_coordinate(in, i), true_pos[i] = position_coordinate(in, i);
  std::vector<eph> ephs(static_cast<size_t>(in.range(0, kMaxEphemerides)));
  for (eph& e : ephs) e = ephemeris(in);
  std::vector<obs_record> records(static_cast<size_t>(in.range(0, kMaxRecords)));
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
