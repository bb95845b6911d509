// The relative and PPP filters on records the bytes make: a few epochs of the short baseline derived from the simulated
// static receiver (sim_static_base.hpp; its GPS records, few enough for many runs a second), changed record by
// record (satellite numbers, slots, any double value including NaN and infinity, loss-of-lock indicators, times,
// receivers, records dropped or repeated), solved in the relative or PPP mode and with the options the first
// bytes choose, and every epoch's status text made. Aborts when a state or variance is not a number, or a
// variance is negative.
//
// Bytes: mode (1 + b % 8), option bits, then per epoch a change count and that many changes of 11 bytes:
// record (rover for even, base for odd values), field, 8 value bytes, one more byte.
#include "../tests/sim_static_base.hpp"
#include "../tests/sim_static_epochs.hpp"
#include "lumo_rtk.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstEpoch = 10, kEpochs = 4;
constexpr int kMaxChanges = 16;
constexpr double kEast = 1500.0, kNorth = 800.0, kUp = 30.0;

using sim_static::Records;

struct Sky {
  sim_static::Epochs data{sim_static::kNoAtmosphere};
  std::array<double, 3> truth{}, base{};
  std::vector<Records> rover, base_records;

  Sky() {
    LUMO_setseleph(LUMO_SYS_GAL, sim_static::GalileoSelection::kFnavOnly);
    sim_static::read_truth(truth);
    const sim_static::DerivedBase derive(data.nav(), truth);
    base = derive.offset(kEast, kNorth, kUp);
    for (int k = kFirstEpoch; k < kFirstEpoch + kEpochs; ++k) {
      Records gps;
      for (const LUMO_OBS_DATA_S& o : data.epochs()[k]) {
        if (LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GPS) gps.push_back(o);
      }
      rover.push_back(derive.rover(gps));
      base_records.push_back(derive.base(gps, base));
    }
  }
};

// Reads the input front to back; past its end everything is 0.
struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  double value() {
    uint8_t raw[sizeof(double)] = {};
    for (uint8_t& b : raw) b = byte();
    double v;
    std::memcpy(&v, raw, sizeof v);
    return v;
  }
  bool done() const { return at >= size; }
};

void change(Records& records, Input& in) {
  if (records.empty()) return;
  const size_t i = in.byte() % records.size();
  const uint8_t field = in.byte();
  const double value = in.value();
  const uint8_t aux = in.byte();
  LUMO_OBS_DATA_S& o = records[i];
  const int slot = aux % LUMO_NSLOT;
  switch (field % 11) {
    case 0: o.sat = aux; break;
    case 1: o.P[slot] = value; break;
    case 2: o.L[slot] = value; break;
    case 3: o.LLI[slot] = static_cast<uint8_t>(aux >> 3); break;
    case 4: o.code[slot] = static_cast<uint8_t>(aux >> 3); break;
    case 5: o.SNR[slot] = static_cast<uint16_t>(aux * 256); break;
    case 6: o.D[slot] = static_cast<float>(value); break;
    case 7: o.time = LUMO_timeadd(o.time, std::isfinite(value) ? std::fmod(value, 1e6) : 0.0); break;
    case 8: o.rcv = aux % 4; break;
    case 9: records.erase(records.begin() + static_cast<long>(i)); break;
    default: {
      const LUMO_OBS_DATA_S copy = o;
      records.insert(records.begin() + static_cast<long>(i), copy);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Sky sky;
  Input in{data, size};
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS);
  opt.mode = LUMO_PMODE_DGPS + in.byte() % (LUMO_PMODE_PPP_FIXED - LUMO_PMODE_DGPS + 1);
  const uint8_t bits = in.byte();
  opt.dynamics = bits & 1;
  opt.interp_base = (bits >> 1) & 1;
  opt.ar_mode = (bits >> 2) & 3;
  opt.iono_option = (bits >> 4) % 3 == 1 ? LUMO_IONOOPT_IFLC : (bits >> 4) % 3 == 2 ? LUMO_IONOOPT_EST : 0;
  opt.trop_option = (bits >> 6) & 1 ? LUMO_TROPOPT_ESTG : 0;
  opt.glo_ar_mode = (bits >> 7) ? 2 : 1;
  opt.freq_count = 1 + (bits >> 4) % LUMO_NFREQ;
  opt.baseline[0] = 1700.0;
  opt.baseline[1] = 0.01;
  for (int i = 0; i < 3; ++i) {
    opt.base_pos[i] = sky.base[i];
    opt.rover_pos[i] = sky.truth[i];
  }
  auto rtk = std::make_unique<LUMO_RTK_S>();
  LUMO_rtkinit(rtk.get(), &opt);
  for (int k = 0; k < kEpochs; ++k) {
    Records rover = sky.rover[k], base = sky.base_records[k];
    const int changes = in.byte() % kMaxChanges;
    for (int c = 0; c < changes && !in.done(); ++c) change(in.byte() % 2 ? base : rover, in);
    Records obs = rover;
    obs.insert(obs.end(), base.begin(), base.end());
    LUMO_rtkpos(rtk.get(), obs.data(), static_cast<int>(obs.size()), &sky.data.nav());
    static std::vector<char> text(LUMO_STATTEXT_SIZE);
    if (static_cast<size_t>(LUMO_rtkoutstat(rtk.get(), text.data())) != std::strlen(text.data())) std::abort();
    const int nx = rtk->state_count;
    for (int i = 0; i < nx; ++i) {
      const double var = rtk->P[i + static_cast<size_t>(i) * nx];
      if (!std::isfinite(rtk->x[i]) || !std::isfinite(var) || var < 0.0) std::abort();
    }
  }
  LUMO_rtkfree(rtk.get());
  return 0;
}
