// The GPS records of the simulated static data set (no atmosphere) as a receiver sends them in RTCM 3, made
// with lumo's encoder: 1005 at the observation header's position (the true one), then per epoch 1019 for
// every observed satellite and one MSM7 message. Support of the tests and benchmarks of the RTCM 3 front end.
#pragma once

#include <cmath>
#include <string>

#include "lumo_rtk.h"
#include "rinex_support.hpp"
#include "support/rtcm3_streams.hpp"

namespace sim_static_rtcm {

inline constexpr int kEpochs = 49;
// Gives every ephemeris an issue number of its own: the simulator keeps one per satellite for all its uploads,
// which a decoder takes for the same ephemeris sent again. Issue 0 is left out: a decoder's empty place holds it.
inline void giveIssues(LUMO_NAV_S& nav) {
  constexpr int kIssues = 255;  // IODE is 8 bits
  for (int i = 0; i < nav.n; ++i) nav.eph[i].iode = nav.eph[i].iodc = 1 + i % kIssues;
}

// The stream. Its MSM messages carry the time of week alone: a decoder dates them by the computer clock, which a
// test pins to the data's day (2023-01-08, 10:00 to 14:00 UTC).
inline rtcm3_streams::Stream gpsStream() {
  const auto obs = rinex_test::make_records();
  const auto nav = rinex_test::make_records();
  const std::string folder = std::string(LUMO_TEST_DATA_DIR) + "/sim-static/";
  obs->read(folder + "Iono-none_tropo-none/Spirent_RINEX_MO.obs");
  nav->read(folder + "Spirent_RINEX_GN.23N");
  giveIssues(nav->nav);
  rtcm3_streams::StreamOptions options;
  options.msm_systems = {LUMO_SYS_GPS};
  options.ephemeris_systems = LUMO_SYS_GPS;
  options.station_messages = false;
  rtcm3_streams::Stream stream = rtcm3_streams::rinex_stream(obs->obs, nav->nav, obs->sta, options);
  rtcm3_streams::Record station;
  station->sta = obs->sta;
  stream.frames.insert(stream.frames.begin(), rtcm3_streams::frame(station.get(), 1005));
  return stream;
}

// The message number of a frame.
inline int messageNumber(const rtcm3_streams::Bytes& frame) { return frame[3] << 4 | frame[4] >> 4; }

}  // namespace sim_static_rtcm
