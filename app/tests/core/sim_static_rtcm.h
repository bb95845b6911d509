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
inline constexpr double kWeekSeconds = 604800.0;

// Whole GPS weeks from the data's first epoch to `now`.
inline int weeksUntil(LUMO_TIME_S now) {
  int dataWeek = 0, nowWeek = 0;
  LUMO_time2gpst(rinex_test::at(2023, 1, 8, 10, 0, 0), &dataWeek);
  LUMO_time2gpst(now, &nowWeek);
  return nowWeek - dataWeek;
}

// Moves observations and ephemerides `weeks` GPS weeks later (the geometry does not depend on the week), and
// gives every ephemeris an issue number of its own: the simulator keeps one per satellite for all its
// uploads, which a decoder takes for the same ephemeris sent again. Issue 0 is left out: a decoder's empty
// place holds it.
inline void prepare(LUMO_OBS_S& obs, LUMO_NAV_S& nav, int weeks) {
  constexpr int kIssues = 255;  // IODE is 8 bits
  const double seconds = weeks * kWeekSeconds;
  for (int i = 0; i < obs.n; ++i) obs.data[i].time = LUMO_timeadd(obs.data[i].time, seconds);
  for (int i = 0; i < nav.n; ++i) {
    LUMO_EPH_S& e = nav.eph[i];
    e.iode = e.iodc = 1 + i % kIssues;
    e.week += weeks;
    e.toe = LUMO_timeadd(e.toe, seconds);
    e.toc = LUMO_timeadd(e.toc, seconds);
    e.ttr = LUMO_timeadd(e.ttr, seconds);
  }
}

// The stream, `weeks` GPS weeks after the data's own.
inline rtcm3_streams::Stream gpsStream(int weeks = 0) {
  const auto obs = rinex_test::make_records();
  const auto nav = rinex_test::make_records();
  const std::string folder = std::string(LUMO_TEST_DATA_DIR) + "/sim-static/";
  obs->read(folder + "Iono-none_tropo-none/Spirent_RINEX_MO.obs");
  nav->read(folder + "Spirent_RINEX_GN.23N");
  prepare(obs->obs, nav->nav, weeks);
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
