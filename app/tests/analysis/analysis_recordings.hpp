// The recordings of an analysis made from the simulated static data set: the rover's RTCM 3 (observations
// with the broadcast ionosphere and troposphere), the base's (no atmosphere, 1005 at the true point), both with
// 1019, 1046 and 1042 and MSM7 of GPS, Galileo and BeiDou, made with lumo's encoder; an NMEA truth file with
// RMC and GGA at the true point per epoch, written by lumo's NMEA writers; and a scene file.
#pragma once

#include "analysis_run.h"
#include "lumo_rtk.h"
#include "rinex_support.hpp"
#include "support/rtcm3_streams.hpp"
#include "temp_files.hpp"

#include <array>
#include <string>
#include <vector>

namespace analysis_recordings {

inline constexpr const char* kKlobuchar = "Iono-Klob_tropo-Saast";
inline constexpr const char* kNoAtmosphere = "Iono-none_tropo-none";
inline constexpr int kEpochs = 49;
inline constexpr int kGalileoInav = 517;  // data sources E1-B, E5b, I/NAV
inline constexpr int kBeidouGeoLast = 5, kBeidouGeoFirstHigh = 59;

inline std::string simFolder() { return std::string(LUMO_TEST_DATA_DIR) + "/sim-static/"; }

// The navigation files with Galileo's ephemerides marked I/NAV and BeiDou's GEOs left out.
inline std::unique_ptr<rinex_test::Records> navigation() {
  auto nav = rinex_test::make_records();
  for (const char* f : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L", "Spirent_RINEX_CN.23C"}) {
    nav->read(simFolder() + f);
  }
  LUMO_NAV_S& n = nav->nav;
  int kept = 0;
  for (int i = 0; i < n.n; ++i) {
    LUMO_EPH_S e = n.eph[i];
    int prn = 0;
    const int sys = LUMO_satsys(e.sat, &prn);
    if (sys == LUMO_SYS_BDS && (prn <= kBeidouGeoLast || prn >= kBeidouGeoFirstHigh)) continue;
    if (sys == LUMO_SYS_GAL) e.code = kGalileoInav;
    n.eph[kept++] = e;
  }
  n.n = kept;
  return nav;
}

// Observations as one station's stream with 1019, 1046 and 1042 and MSM7 of GPS, Galileo and BeiDou. With
// `station` a 1005 goes before each epoch's observations, as a base station sends it; with `ephemeridesOnce`
// the ephemeris messages go out with the first epoch only.
inline rtcm3_streams::Bytes encode(const LUMO_OBS_S& obs, const LUMO_STA_S& sta, bool station,
                                   bool ephemeridesOnce = false) {
  const auto nav = navigation();
  rtcm3_streams::StreamOptions options;
  options.msm_systems = {LUMO_SYS_GPS, LUMO_SYS_GAL, LUMO_SYS_BDS};
  options.ephemeris_systems = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS;
  options.station_messages = false;
  const rtcm3_streams::Stream stream = rtcm3_streams::rinex_stream(obs, nav->nav, sta, options);
  rtcm3_streams::Record record;
  record->sta = sta;
  const rtcm3_streams::Bytes position = rtcm3_streams::frame(record.get(), 1005);
  rtcm3_streams::Bytes out;
  bool observed = false;
  for (const rtcm3_streams::Bytes& f : stream.frames) {
    const int number = f[3] << 4 | f[4] >> 4;
    const bool first = number == rtcm3_streams::msm_number(LUMO_SYS_GPS, 7);
    if (ephemeridesOnce && observed && (number == 1019 || number == 1042 || number == 1046)) continue;
    if (first && station) out.insert(out.end(), position.begin(), position.end());
    observed = observed || first;
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

inline rtcm3_streams::Bytes stationStream(const char* atmosphere, bool station) {
  auto obs = rinex_test::make_records();
  obs->read(simFolder() + atmosphere + "/Spirent_RINEX_MO.obs");
  return encode(obs->obs, obs->sta, station);
}

// The epoch times of the observation file (GPS).
inline std::vector<LUMO_TIME_S> epochTimes() {
  auto obs = rinex_test::make_records();
  obs->read(simFolder() + std::string(kNoAtmosphere) + "/Spirent_RINEX_MO.obs");
  std::vector<LUMO_TIME_S> times;
  for (int i = 0; i < obs->obs.n; ++i) {
    if (times.empty() || LUMO_timediff(obs->obs.data[i].time, times.back()) != 0.0) times.push_back(obs->obs.data[i].time);
  }
  return times;
}

// RMC and GGA (or one of them) of a truth epoch at a GPS time.
inline std::string truthSentences(LUMO_TIME_S t, const std::array<double, 3>& ecef, bool rmc = true, bool gga = true) {
  LUMO_SOL_S sol{};
  sol.time = t;
  sol.status = LUMO_SOLQ_SINGLE;
  sol.sat_count = 10;
  for (int k = 0; k < 3; ++k) sol.pos_vel[k] = ecef[k];
  char buffer[1024];
  std::string text;
  if (rmc) text.append(buffer, LUMO_outnmea_rmc(buffer, &sol));
  if (gga) text.append(buffer, LUMO_outnmea_gga(buffer, &sol));
  return text;
}

// RMC and GGA at the point for each time.
inline std::string truthText(const std::vector<LUMO_TIME_S>& times, const std::array<double, 3>& ecef) {
  std::string text;
  for (const LUMO_TIME_S& t : times) text += truthSentences(t, ecef);
  return text;
}

inline std::string bytesText(const rtcm3_streams::Bytes& b) { return std::string(b.begin(), b.end()); }

// The files, made once per test program.
struct Recordings {
  test_files::TempFolder folder;
  std::string rover = folder / "rover.rtcm3", base = folder / "base.rtcm3", truth = folder / "truth.nmea",
              scenes = folder / "scenes.json";
  Recordings(const std::array<double, 3>& point) {
    test_files::write_file(rover, bytesText(stationStream(kKlobuchar, false)));
    test_files::write_file(base, bytesText(stationStream(kNoAtmosphere, true)));
    test_files::write_file(truth, truthText(epochTimes(), point));
    // UTC 09:59:42 to 13:59:42: one scene over all of it.
    test_files::write_file(scenes, R"({"Time":[{"Scene":"all","BeginTime":"090000","EndTime":"150000"}]})");
  }
};

inline const Recordings& recordings(const std::array<double, 3>& point) {
  static const Recordings made(point);
  return made;
}

// A run of the recordings into a report folder: Dynamic with the rover, Zero Base Line of the base file with
// itself. The truth is made at `point` (the data set's true position).
inline dv::rtcm_stas_param runOf(const std::array<double, 3>& point, const std::string& reports, int type) {
  const Recordings& files = recordings(point);
  dv::rtcm_stas_param p;
  p.type = type;
  p.rover_path = type == rtcm_analysis::ZeroBaseLine ? files.base : files.rover;
  p.base_path = files.base;
  p.truth_path = files.truth;
  p.scene_path = files.scenes;
  p.report_dir = reports;
  return p;
}

}  // namespace analysis_recordings
