// RTK as a library user runs it: rover and base records encoded as RTCM 3 (1005 at the base, the ephemerides
// and MSM7 every epoch), each stream decoded by its own LUMO_input_rtcm3 decoder, every epoch solved by
// LUMO_rtkpos in kinematic mode with the base position from the base decoder's station record, and the solution
// written as GGA. From the first fix on every GGA says quality 4 and places the rover at the truth, every system
// taking part (the two-receiver pair's GPS ephemerides have IODE 0 throughout): on the short
// baseline derived from the simulated static receiver and on the simulated two-receiver pair (no atmosphere;
// there the height holds 2 cm for the hydrostatic model the data lack, see relative_sim_rtk_test.cpp).
#include "relative_support.hpp"
#include "rtcm_decoder_fixture.hpp"
#include "sim_rtk.hpp"
#include "support/rtcm3_streams.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using relative_test::Engine;
using relative_test::operator+;
using relative_test::Position;
using sim_static::Records;

constexpr double kCentimetre = 0.01;
constexpr int kFirstFixBy = 9;

// The position a GGA sentence gives, as ECEF, and its quality; false when it has none.
bool read_gga(const std::string& sentence, int* quality, Position* ecef) {
  std::vector<std::string> f;
  std::stringstream in(sentence);
  for (std::string field; std::getline(in, field, ',');) f.push_back(field);
  if (f.size() < 12 || f[2].empty() || f[4].empty()) return false;
  const double lat = std::stod(f[2].substr(0, 2)) + std::stod(f[2].substr(2)) / 60.0;
  const double lon = std::stod(f[4].substr(0, 3)) + std::stod(f[4].substr(3)) / 60.0;
  const double deg = 3.1415926535897932 / 180.0;
  const double pos[3] = {(f[3] == "S" ? -lat : lat) * deg, (f[5] == "W" ? -lon : lon) * deg,
                         std::stod(f[9]) + std::stod(f[11])};
  *quality = std::stoi(f[6]);
  LUMO_pos2ecef(pos, ecef->data());
  return true;
}

struct Receivers {
  const LUMO_OBS_S& rover;
  const LUMO_OBS_S& base;
  const LUMO_STA_S& station;  // of the base: its 1005
  const LUMO_NAV_S& nav;      // in file order, as the streams send it
  int systems;
};

// Both receivers through RTCM into the engine; the rover's truth must hold horizontally within `horizontal`
// and in height within `vertical`.
void solve_through_rtcm(const Receivers& r, LUMO_PRCOPT_S opt, const Position& truth, double horizontal,
                        double vertical) {
  rtcm3_streams::StreamOptions stream;
  stream.msm_systems.clear();
  for (int sys : {LUMO_SYS_GPS, LUMO_SYS_GAL, LUMO_SYS_BDS}) {
    if (r.systems & sys) stream.msm_systems.push_back(sys);
  }
  stream.ephemeris_systems = r.systems;
  stream.station_id = 1;
  const rtcm3_streams::Bytes base_bytes = rtcm3_streams::rinex_stream(r.base, r.nav, r.station, stream).bytes();
  stream.station_messages = false;
  stream.station_id = 2;
  const rtcm3_streams::Bytes rover_bytes = rtcm3_streams::rinex_stream(r.rover, r.nav, r.station, stream).bytes();

  rtcm3_test::Decoder rover_decoder, base_decoder;
  // Bytes until the decoder completes an epoch; false at the stream's end.
  auto next_epoch = [](const rtcm3_streams::Bytes& bytes, size_t& at, LUMO_RTCM_S* decoder) {
    while (at < bytes.size()) {
      if (LUMO_input_rtcm3(decoder, bytes[at++]) == 1) return true;
    }
    return false;
  };
  auto records = [](const LUMO_RTCM_S* decoder, uint8_t rcv) {
    Records out(decoder->obs.data, decoder->obs.data + decoder->obs.n);
    for (LUMO_OBS_DATA_S& o : out) o.rcv = rcv;
    return out;
  };
  std::unique_ptr<Engine> rtk;
  size_t rover_at = 0, base_at = 0;
  int epoch = 0, first_fix = -1;
  while (next_epoch(rover_bytes, rover_at, rover_decoder.get()) && next_epoch(base_bytes, base_at, base_decoder.get())) {
    ASSERT_EQ(LUMO_timediff(rover_decoder->time, base_decoder->time), 0.0) << "epoch " << epoch;
    if (!rtk) {  // the base's station record has come with its first epoch
      for (int i = 0; i < 3; ++i) opt.base_pos[i] = base_decoder->sta.pos[i];
      rtk = std::make_unique<Engine>(opt);
    }
    rtk->pos(records(rover_decoder.get(), 1) + records(base_decoder.get(), 2), rover_decoder->nav);
    char gga[LUMO_NMEA_MAXLEN];
    LUMO_outnmea_gga(gga, &(*rtk)->sol);
    int quality = 0;
    Position position{};
    const bool has_position = read_gga(gga, &quality, &position);
    if (first_fix < 0 && quality == 4) first_fix = epoch;
    if (first_fix >= 0) {
      EXPECT_EQ(quality, 4) << "epoch " << epoch << ": " << gga << rtk->messages();
      ASSERT_TRUE(has_position) << gga;
      double d[3], pos[3], enu[3];
      for (int i = 0; i < 3; ++i) d[i] = position[i] - truth[i];
      LUMO_ecef2pos(truth.data(), pos);
      LUMO_ecef2enu(pos, d, enu);
      EXPECT_LT(std::hypot(enu[0], enu[1]), horizontal) << "epoch " << epoch << ": " << gga;
      EXPECT_LT(std::fabs(enu[2]), vertical) << "epoch " << epoch << ": " << gga;
      // Every system's ephemerides came through (Galileo's are taken from their toe on: not at the first epoch).
      for (int sys : {LUMO_SYS_GPS, LUMO_SYS_GAL, LUMO_SYS_BDS}) {
        if (!(r.systems & sys) || epoch == 0) continue;
        int used = 0;
        for (const LUMO_SSAT_S& s : (*rtk)->ssat) used += s.system == sys && s.valid_freq[0];
        EXPECT_GT(used, 0) << "system " << sys << ", epoch " << epoch;
      }
    }
    ++epoch;
  }
  int times = 0;
  for (int i = 0; i < r.rover.n; ++i) times += i == 0 || LUMO_timediff(r.rover.data[i].time, r.rover.data[i - 1].time) != 0.0;
  EXPECT_EQ(epoch, times);
  EXPECT_GE(first_fix, 0);
  EXPECT_LE(first_fix, kFirstFixBy);
  std::printf("%d epochs through RTCM, first fix at epoch %d\n", epoch, first_fix);
}

class RtkThroughRtcm : public relative_test::DerivedSky {};

TEST_F(RtkThroughRtcm, DerivedShortBaseline) {
  const rtcm3_test::PinnedClock clock(rtcm3_test::utc(2023, 1, 8, 12));
  const Position base = short_base();
  Records rover, base_records;
  for (const relative_test::Pair& p : short_baseline()) {
    rover.insert(rover.end(), p.rover.begin(), p.rover.end());
    base_records.insert(base_records.end(), p.base.begin(), p.base.end());
  }
  const LUMO_OBS_S rover_obs{static_cast<int>(rover.size()), static_cast<int>(rover.size()), rover.data()};
  const LUMO_OBS_S base_obs{static_cast<int>(base_records.size()), static_cast<int>(base_records.size()),
                            base_records.data()};
  LUMO_STA_S station{};
  for (int i = 0; i < 3; ++i) station.pos[i] = base[i];
  const int systems = relative_test::kGnss;
  LUMO_PRCOPT_S opt = options(LUMO_PMODE_KINEMA, systems, base);
  solve_through_rtcm({rover_obs, base_obs, station, nav(), systems}, opt, truth_, kCentimetre, kCentimetre);
}

TEST(RtkThroughRtcmSimRtk, TwoReceiversWithoutAtmosphere) {
  const rtcm3_test::PinnedClock clock(rtcm3_test::utc(2023, 1, 8, 10, 5));
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const sim_rtk::Data data(sim_rtk::kNoAtmosphere);
  const int systems = LUMO_SYS_GPS | LUMO_SYS_GAL;
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = LUMO_PMODE_KINEMA;
  opt.nav_systems = systems;
  for (int prn = 1; prn <= LUMO_MAXPRNGAL; ++prn) opt.sat_exclusion[LUMO_satno(LUMO_SYS_GAL, prn) - 1] = 2;
  LUMO_STA_S station = data.base_station();
  const sim_rtk::Positions truth = sim_rtk::positions();
  for (int i = 0; i < 3; ++i) station.pos[i] = truth.base[i];
  solve_through_rtcm({data.rover(), data.base(), station, data.nav(), systems}, opt, truth.rover, kCentimetre,
                     2 * kCentimetre);
}

}  // namespace
