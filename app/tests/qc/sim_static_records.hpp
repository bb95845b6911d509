// The simulated static data set in the quality-check toolkit's records: lumo's RINEX reader reads the GPS,
// Galileo and BeiDou navigation files and an observation file, and the records are copied member by member
// (the toolkit's records carry lumo's member names; satellite numbers 1-182 are the same in both numberings).
#pragma once

#include "lumo_rinex.h"
#include "qc_records.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace sim_static_records {

inline std::string folder() { return std::string(LUMO_TEST_DATA_DIR) + "/sim-static"; }

inline gtime to_gtime(LUMO_TIME_S t) { return {static_cast<uint32_t>(t.time), t.sec}; }

inline eph to_eph(const LUMO_EPH_S& l) {
  eph e{};
  e.sat = l.sat, e.iode = l.iode, e.iodc = l.iodc, e.sva = l.sva, e.svh = l.svh, e.week = l.week;
  e.code = l.code, e.flag = l.flag;
  e.toe = to_gtime(l.toe), e.toc = to_gtime(l.toc), e.ttr = to_gtime(l.ttr);
  e.A = l.A, e.e = l.e, e.i0 = l.i0, e.OMG0 = l.OMG0, e.omg = l.omg, e.M0 = l.M0, e.deln = l.deln;
  e.OMGd = l.OMGd, e.idot = l.idot;
  e.crc = l.crc, e.crs = l.crs, e.cuc = l.cuc, e.cus = l.cus, e.cic = l.cic, e.cis = l.cis;
  e.toes = l.toes, e.fit = l.fit, e.f0 = l.f0, e.f1 = l.f1, e.f2 = l.f2;
  for (int i = 0; i < kQcGroupDelays; ++i) e.tgd[i] = l.tgd[i];
  return e;
}

inline obs_record to_obs(const LUMO_OBS_DATA_S& l, uint8_t rcv) {
  obs_record o{};
  o.time = to_gtime(l.time);
  o.sat = l.sat;
  o.rcv = rcv;
  for (int i = 0; i < kQcFreqSlots; ++i) {
    o.SNR[i] = l.SNR[i], o.LLI[i] = l.LLI[i], o.code[i] = l.code[i];
    o.L[i] = l.L[i], o.P[i] = l.P[i], o.D[i] = l.D[i];
  }
  return o;
}

// GPS, Galileo and BeiDou MEO/IGSO satellites: the Kepler orbits of the navigation files (no BeiDou GEO).
inline bool kepler_meo(int sys, int prn) { return sys == 0x01 || sys == 0x08 || (sys == 0x20 && prn > 5 && prn < 59); }

// The navigation data and one observation file's epochs, records in file order.
struct Epochs {
  std::vector<eph> ephs;
  nav_data nav{};
  std::vector<std::vector<obs_record>> epochs;

  explicit Epochs(const std::string& atmosphere, uint8_t rcv = 1) {
    LUMO_NAV_S lnav{};
    for (const char* file : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L", "Spirent_RINEX_CN.23C"}) {
      LUMO_readrnxt((folder() + "/" + file).c_str(), 1, {}, {}, 0.0, "", nullptr, &lnav, nullptr);
    }
    for (int i = 0; i < lnav.n; ++i) ephs.push_back(to_eph(lnav.eph[i]));
    std::free(lnav.eph);
    std::free(lnav.geph);
    std::free(lnav.seph);
    nav.eph = ephs.data();
    nav.n = nav.nmax = static_cast<int>(ephs.size());

    LUMO_OBS_S obs{};
    LUMO_readrnxt((folder() + "/" + atmosphere + "/Spirent_RINEX_MO.obs").c_str(), rcv, {}, {}, 0.0, "", &obs,
                  nullptr, nullptr);
    std::map<int64_t, std::vector<obs_record>> by_time;
    for (int i = 0; i < obs.n; ++i) by_time[obs.data[i].time.time].push_back(to_obs(obs.data[i], rcv));
    std::free(obs.data);
    for (auto& entry : by_time) epochs.push_back(entry.second);
  }
  Epochs(const Epochs&) = delete;
  Epochs& operator=(const Epochs&) = delete;
};

}  // namespace sim_static_records
