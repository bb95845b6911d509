// Test support: RTCM 3 frames and streams made with lumo's encoder (LUMO_gen_rtcm3), from records built by a
// test or read from RINEX files with LUMO_readrnxt. Header-only; link against lumo_static (or liblumo and the
// lumo_rtkcore target, whose selection rules it uses).
//
// Where the encoder reads ephemerides. LUMO_readrnxt appends every ephemeris in file order (nav.eph[0 .. n-1],
// nav.geph[0 .. ng-1], several per satellite). The encoder sends the ephemeris of rtcm->ephsat and reads it at a
// fixed place, the place where the decoder (LUMO_input_rtcm3) also stores what it receives:
//   - eph[sat - 1]                 GPS, QZSS, BeiDou, NavIC, and Galileo I/NAV (1019, 1044, 1042/63, 1041, 1046)
//   - eph[sat - 1 + LUMO_MAXSAT]   Galileo F/NAV (1045)
//   - geph[slot - 1]               GLONASS, by slot (PRN) (1020; also the channel of GLONASS observations)
// place_ephemerides() fills those places, in a record from LUMO_init_rtcm, with the ephemerides that the
// positioning base's selection (the one behind LUMO_satposs) picks at a time: per satellite the one nearest in toe
// within the system's window; Galileo only from the data source of the place (I/NAV for eph[sat - 1], F/NAV for
// eph[sat - 1 + 231]) and only with toe before the time. Places without a selected ephemeris are emptied.
//
// Making a stream of a RINEX observation file:
//   rinex_test::Records obs, nav;                 // see ../rinex_support.hpp
//   obs.read(observation_path);
//   nav.read(navigation_path);                    // one read per navigation file appends to the same arrays
//   rtcm3_streams::StreamOptions options;         // MSM7 of GPS, GLONASS, Galileo, BeiDou; 1020 per epoch
//   const rtcm3_streams::Stream s = rtcm3_streams::rinex_stream(obs.obs, nav.nav, obs.sta, options);
//   // s.bytes() is the stream; s.frames one frame each; s.epochs the epoch times in order.
// The stream opens with the station messages (1005, 1006, 1007, 1008, 1033 from the observation header); then per
// epoch (records of equal time, in file order) the ephemeris messages of the epoch's satellites of
// options.ephemeris_systems, then one MSM per system of options.msm_systems, the multiple-message bit set on all
// but the last. The encoder's record lives for the whole stream, so MSM phase offsets and lock times carry over
// between epochs as for a receiver. Keep the computer clock pinned near the data's date (LUMO_timeset) while a
// decoder reads such a stream: the messages carry weeks and days modulo their fields.
#pragma once

#include "lumo_rtcm3.h"
#include "lumo_rtk.h"
#include "../rtcm_decoder_fixture.hpp"
#include "rtkcore/ephemeris_selection.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace rtcm3_streams {

using Bytes = std::vector<uint8_t>;

// An encoder (or decoder) record on the heap with the arrays of LUMO_init_rtcm: 96 observation records, 462
// ephemeris places, 27 GLONASS places.
using Record = rtcm3_test::Decoder;

// The frame LUMO_gen_rtcm3 writes, empty when it returns 0.
inline Bytes frame(LUMO_RTCM_S* rtcm, int type, int subtype = 0, int sync = 0) {
  Bytes out;
  if (LUMO_gen_rtcm3(rtcm, type, subtype, sync)) out.assign(rtcm->buff, rtcm->buff + rtcm->nbyte);
  return out;
}

// Every message number (and 4076 sub-type) the encoder writes.
struct Message {
  int type;
  int subtype;
};
inline std::vector<Message> supported_messages() {
  std::vector<Message> all;
  for (int type = 1001; type <= 1012; ++type) all.push_back({type, 0});
  for (int type : {1019, 1020, 1033, 1041, 1042, 1044, 1045, 1046, 63, 1230, 11, 12, 13, 14}) all.push_back({type, 0});
  for (int type = 1057; type <= 1068; ++type) all.push_back({type, 0});
  for (int type = 1240; type <= 1263; ++type) all.push_back({type, 0});
  for (int block = 1070; block <= 1130; block += 10) {
    for (int msm = 1; msm <= 7; ++msm) all.push_back({block + msm, 0});
  }
  for (int base : {21, 41, 61, 81, 101, 121}) {
    for (int kind = 0; kind < 7; ++kind) all.push_back({4076, base + kind});
  }
  return all;
}

// The frames LUMO_RTCM3_Extract finds in a stream, in order; *errors (when given) counts its results other than
// LUMO_OK (a CRC mismatch or a bad argument), after each of which the extractor is reset.
inline std::vector<Bytes> extract_frames(const Bytes& bytes, int* errors = nullptr) {
  std::vector<Bytes> frames;
  LUMO_RTCM3_StateMachine_T state;
  LUMO_Init_RTCM3_State(&state);
  for (uint8_t b : bytes) {
    const int result = LUMO_RTCM3_Extract(&state, b);
    if (result != LUMO_OK && errors) ++*errors;
    if (state.complete) frames.emplace_back(state.frame, state.frame + state.frame_length);
    if (result != LUMO_OK || state.complete) LUMO_Reset_RTCM3_State(&state);
  }
  return frames;
}

// Fills rtcm's ephemeris places from file-order navigation data with the ephemerides selected at `time`.
inline void place_ephemerides(const LUMO_NAV_S& file, LUMO_TIME_S time, LUMO_RTCM_S* rtcm) {
  constexpr int kInav = 0, kFnav = 1;
  std::array<rtkcore::Nearest, LUMO_MAXSAT> kepler[2], glonass;
  for (int i = 0; file.eph && i < file.n; ++i) {
    const LUMO_EPH_S& e = file.eph[i];
    const int sys = e.sat >= 1 && e.sat <= LUMO_MAXSAT ? LUMO_satsys(e.sat, nullptr) : 0;
    if (!sys) continue;
    const double dt = LUMO_timediff(time, e.toe);
    const double window = rtkcore::selection_window(sys);
    if (sys != LUMO_SYS_GAL) {
      kepler[kInav][e.sat - 1].offer(i, dt, window);
    } else if (dt > 0.0) {
      for (int set : {kInav, kFnav}) {
        if (rtkcore::galileo_source_selected(e.code, set)) kepler[set][e.sat - 1].offer(i, dt, window);
      }
    }
  }
  for (int i = 0; file.geph && i < file.ng; ++i) {
    const LUMO_GEPH_S& g = file.geph[i];
    if (g.sat >= 1 && g.sat <= LUMO_MAXSAT) glonass[g.sat - 1].offer(i, LUMO_timediff(time, g.toe), rtkcore::kWindowGlonass);
  }
  LUMO_NAV_S& nav = rtcm->nav;
  std::memset(nav.eph, 0, sizeof(LUMO_EPH_S) * nav.nmax);
  std::memset(nav.geph, 0, sizeof(LUMO_GEPH_S) * nav.ngmax);
  for (int set : {kInav, kFnav}) {
    for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
      const int place = sat - 1 + set * LUMO_MAXSAT;
      if (kepler[set][sat - 1].index >= 0 && place < nav.nmax) nav.eph[place] = file.eph[kepler[set][sat - 1].index];
    }
  }
  for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
    int slot = 0;
    if (glonass[sat - 1].index < 0 || LUMO_satsys(sat, &slot) != LUMO_SYS_GLO || slot > nav.ngmax) continue;
    nav.geph[slot - 1] = file.geph[glonass[sat - 1].index];
  }
}

// The ephemeris messages of a satellite: the Kepler message of its system (Galileo: 1046, and 1045 when an
// F/NAV ephemeris is placed), 1020 for GLONASS.
inline std::vector<int> ephemeris_messages(const LUMO_RTCM_S* rtcm, int sat) {
  switch (LUMO_satsys(sat, nullptr)) {
    case LUMO_SYS_GPS: return {1019};
    case LUMO_SYS_GLO: return {1020};
    case LUMO_SYS_QZS: return {1044};
    case LUMO_SYS_BDS: return {1042};
    case LUMO_SYS_IRN: return {1041};
    case LUMO_SYS_GAL: return rtcm->nav.eph[sat - 1 + LUMO_MAXSAT].sat == sat ? std::vector<int>{1046, 1045} : std::vector<int>{1046};
    default: return {};
  }
}

struct StreamOptions {
  int station_id = 0;
  int msm = 7;                                                      // MSM1-7 of every system below
  std::vector<int> msm_systems = {LUMO_SYS_GPS, LUMO_SYS_GLO, LUMO_SYS_GAL, LUMO_SYS_BDS};
  int ephemeris_systems = LUMO_SYS_GLO;                             // system bits whose ephemerides each epoch sends
  bool station_messages = true;                                     // 1005, 1006, 1007, 1008, 1033 first
};

struct Stream {
  std::vector<Bytes> frames;
  std::vector<LUMO_TIME_S> epochs;

  Bytes bytes() const {
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
  }
};

// The MSM message number of a system bit and MSM kind (1-7).
inline int msm_number(int sys, int msm) {
  switch (sys) {
    case LUMO_SYS_GPS: return 1070 + msm;
    case LUMO_SYS_GLO: return 1080 + msm;
    case LUMO_SYS_GAL: return 1090 + msm;
    case LUMO_SYS_SBS: return 1100 + msm;
    case LUMO_SYS_QZS: return 1110 + msm;
    case LUMO_SYS_BDS: return 1120 + msm;
    default: return 1130 + msm;
  }
}

// A stream of the observation epochs read from RINEX (obs), with ephemerides from file-order navigation data
// (nav) and the station of the observation header (sta).
inline Stream rinex_stream(const LUMO_OBS_S& obs, const LUMO_NAV_S& nav, const LUMO_STA_S& sta,
                           const StreamOptions& options) {
  Stream out;
  Record r;
  r->staid = options.station_id;
  r->sta = sta;
  auto add = [&](int type, int sync) {
    Bytes f = frame(r.get(), type, 0, sync);
    if (!f.empty()) out.frames.push_back(std::move(f));
  };
  if (options.station_messages) {
    for (int type : {1005, 1006, 1007, 1008, 1033}) add(type, 0);
  }
  for (int first = 0; first < obs.n;) {
    int end = first;
    while (end < obs.n && LUMO_timediff(obs.data[end].time, obs.data[first].time) == 0.0) ++end;
    const LUMO_TIME_S time = obs.data[first].time;
    out.epochs.push_back(time);
    r->time = time;
    r->obs.n = end - first < r->obs.nmax ? end - first : r->obs.nmax;
    std::memcpy(r->obs.data, obs.data + first, sizeof(LUMO_OBS_DATA_S) * r->obs.n);
    place_ephemerides(nav, time, r.get());
    for (int i = 0; i < r->obs.n; ++i) {
      const int sat = r->obs.data[i].sat;
      if (sat < 1 || sat > LUMO_MAXSAT || !(LUMO_satsys(sat, nullptr) & options.ephemeris_systems)) continue;
      r->ephsat = sat;
      for (int type : ephemeris_messages(r.get(), sat)) add(type, 0);
    }
    for (size_t k = 0; k < options.msm_systems.size(); ++k) {
      add(msm_number(options.msm_systems[k], options.msm), k + 1 < options.msm_systems.size() ? 1 : 0);
    }
    first = end;
  }
  return out;
}

}  // namespace rtcm3_streams
