// Pseudoranges corrected by code biases and group delays per system, single-frequency and iono-free; every code
// of a signal corrected alike; Galileo's delays from the record of the clock; the note of delays that lack.
#include "lumo_rtk.h"
#include "ppp.hpp"
#include "signal_biases.hpp"
#include "sim_static_epochs.hpp"
#include "single_point.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double c = 299792458.0;
constexpr double kP1 = 2.2e7, kP2 = 2.2e7 + 7.5;
// Group delays of the ephemeris, s; in metres below as tgd(i).
constexpr double kTgd[6] = {4e-9, -2.5e-9, 6e-9, 3e-9, 1.5e-9, 0.5e-9};
double tgd(int i) { return kTgd[i] * c; }
double iono_free(double p1, double p2, double gamma) { return (p2 - gamma * p1) / (1 - gamma); }
double sq(double x) { return x * x; }

// Galileo data sources: I/NAV (E1-B, E5b-I, clock of E5b/E1), F/NAV (E5a-I, clock of E5a/E1).
constexpr int kInav = 517, kFnav = 258;
using Selection = sim_static::GalileoSelection;
constexpr int kSelectInav = Selection::kInavOnly, kSelectFnav = Selection::kFnavOnly, kSelectAll = Selection::kBoth;

// Navigation data of one satellite: its broadcast records (or GLONASS records) and code biases, and an
// observation record of it, with the ephemerides chosen at the observation's time.
class OneSatellite {
 public:
  OneSatellite(int sys, int prn, std::vector<LUMO_EPH_S> eph, std::vector<LUMO_GEPH_S> geph = {})
      : sat_(LUMO_satno(sys, prn)), eph_(std::move(eph)), geph_(std::move(geph)) {
    for (LUMO_EPH_S& e : eph_) e.sat = sat_;
    for (LUMO_GEPH_S& g : geph_) g.sat = sat_;
    nav_->eph = eph_.data();
    nav_->n = nav_->nmax = static_cast<int>(eph_.size());
    nav_->geph = geph_.data();
    nav_->ng = nav_->ngmax = static_cast<int>(geph_.size());
    nav_->cbias[sat_ - 1][1] = 0.25;  // P1-C1
    nav_->cbias[sat_ - 1][2] = 0.5;   // P2-C2
    obs_.sat = static_cast<uint8_t>(sat_);
    obs_.time = LUMO_gpst2time(2244, 36000.0);
    obs_.P[0] = kP1;
    obs_.P[1] = kP2;
  }

  // Ephemeris records at toe = the observation's time minus dt (s).
  static LUMO_EPH_S record(int code, const double* delays, double dt = 60.0) {
    LUMO_EPH_S e{};
    e.code = code;
    e.toe = LUMO_gpst2time(2244, 36000.0 - dt);
    for (int i = 0; i < 6; ++i) e.tgd[i] = delays[i];
    return e;
  }

  LUMO_OBS_DATA_S& obs() { return obs_; }
  const LUMO_NAV_S& nav() const { return *nav_; }
  int sat() const { return sat_; }

  lumo::engine::EphemerisChoice choice() const {
    lumo::engine::EphemerisChoice choice;
    lumo::engine::choose_ephemerides(obs_.time, &obs_, 1, *nav_, choice);
    return choice;
  }

  double corrected(const char* code1, const char* code2, bool combined, lumo::engine::DelayNotes* notes = nullptr,
                   double* var = nullptr) {
    obs_.code[0] = LUMO_obs2code(code1);
    obs_.code[1] = LUMO_obs2code(code2);
    double v = -1;
    lumo::engine::DelayNotes n;
    const double p = lumo::engine::corrected_pseudorange(obs_, *nav_, choice(),
                                                         combined ? LUMO_IONOOPT_IFLC : LUMO_IONOOPT_OFF, &v, &n);
    if (notes) *notes = n;
    if (var) *var = v;
    return p;
  }

 private:
  int sat_;
  std::vector<LUMO_EPH_S> eph_;
  std::vector<LUMO_GEPH_S> geph_;
  std::unique_ptr<LUMO_NAV_S> nav_ = std::make_unique<LUMO_NAV_S>();
  LUMO_OBS_DATA_S obs_{};
};

struct CorrectionCase {
  const char* name;
  int sys, prn;
  int data_sources;  // code field of the ephemeris
  const char* code1;
  const char* code2;
  bool combined;
  double expected;                  // m; 0: no pseudorange
  lumo::engine::DelayNotes notes;  // slots whose delay the ephemeris lacks or gives only in part
};

TEST(CodeCorrections, PerSystemAndOption) {
  const double gamma_gps = sq(1575.42 / 1227.60), gamma_glo = sq(1602.0 / 1246.0);
  const double gamma_e5b = sq(1575.42 / 1207.14), gamma_irn = sq(1176.45 / 2492.028);
  const double gamma_b1i = sq(1561.098 / 1207.14), gamma_b1c = sq(1575.42 / 1207.14);
  const double glo_delay = -(-3e-9) * c;  // -dtaun
  const double gamma_e5a = sq(1575.42 / 1176.45);
  const CorrectionCase cases[] = {
      {"GPS", LUMO_SYS_GPS, 5, 0, "1W", "2W", false, kP1 - tgd(0), {}},
      {"GPS C/A with its code biases", LUMO_SYS_GPS, 5, 0, "1C", "2C", false, kP1 + 0.25 - tgd(0), {}},
      {"GPS iono-free", LUMO_SYS_GPS, 5, 0, "1C", "2C", true, iono_free(kP1 + 0.25, kP2 + 0.5, gamma_gps), {}},
      {"QZSS", LUMO_SYS_QZS, 193, 0, "1C", "2L", false, kP1 - tgd(0), {}},
      {"GLONASS", LUMO_SYS_GLO, 3, 0, "1P", "2P", false, kP1 - glo_delay / (gamma_glo - 1), {}},
      {"GLONASS iono-free", LUMO_SYS_GLO, 3, 0, "1P", "2P", true, iono_free(kP1, kP2, gamma_glo), {}},
      {"Galileo I/NAV", LUMO_SYS_GAL, 11, kInav, "1C", "7Q", false, kP1 - tgd(1), {}},
      {"Galileo F/NAV", LUMO_SYS_GAL, 11, kFnav, "1X", "7Q", false, kP1 - tgd(0), {}},
      {"Galileo iono-free I/NAV", LUMO_SYS_GAL, 11, kInav, "1C", "7Q", true, iono_free(kP1, kP2, gamma_e5b), {}},
      {"Galileo iono-free F/NAV: no BGD E5b/E1, E5b left out", LUMO_SYS_GAL, 11, kFnav, "1C", "7Q", true, 0.0,
       {0, 2}},
      {"Galileo iono-free F/NAV with E5a", LUMO_SYS_GAL, 11, kFnav, "1C", "5Q", true, iono_free(kP1, kP2, gamma_e5a),
       {}},
      {"BeiDou B1I", LUMO_SYS_BDS, 20, 0, "2I", "7I", false, kP1 - tgd(0), {}},
      {"BeiDou B1 pilot", LUMO_SYS_BDS, 20, 0, "1P", "7I", false, kP1 - tgd(2), {}},
      {"BeiDou B1 data+pilot", LUMO_SYS_BDS, 20, 0, "1X", "7I", false, kP1 - (tgd(2) + tgd(4)), {}},
      {"BeiDou iono-free B1I", LUMO_SYS_BDS, 20, 0, "2X", "7I", true,
       ((kP2 - gamma_b1i * kP1) - (tgd(1) - gamma_b1i * tgd(0))) / (1 - gamma_b1i), {}},
      {"BeiDou iono-free B1C", LUMO_SYS_BDS, 20, 0, "1X", "7I", true,
       ((kP2 - gamma_b1c * kP1) - (tgd(1) - gamma_b1c * (tgd(2) + tgd(4)))) / (1 - gamma_b1c), {}},
      {"BeiDou iono-free B1I with B2b: no B2b delay", LUMO_SYS_BDS, 20, 0, "2I", "7D", true,
       iono_free(kP1 - tgd(0), kP2, gamma_b1i), {2, 0}},
      {"NavIC", LUMO_SYS_IRN, 2, 0, "5A", "9A", false, kP1 - sq(2492.028 / 1176.45) * tgd(0), {}},
      {"NavIC iono-free", LUMO_SYS_IRN, 2, 0, "5A", "9A", true, iono_free(kP1, kP2, gamma_irn), {}},
      {"SBAS", LUMO_SYS_SBS, 129, 0, "1C", "5I", false, kP1, {}},
      {"SBAS iono-free: not formed", LUMO_SYS_SBS, 129, 0, "1C", "5I", true, kP1, {}},
  };
  const Selection all(kSelectAll);
  for (const CorrectionCase& k : cases) {
    SCOPED_TRACE(k.name);
    LUMO_EPH_S eph = OneSatellite::record(k.data_sources, kTgd);
    LUMO_GEPH_S geph{};
    geph.toe = eph.toe;
    geph.dtaun = -3e-9;
    OneSatellite s(k.sys, k.prn, {eph}, {geph});
    double var = -1;
    lumo::engine::DelayNotes notes{99, 99};
    EXPECT_NEAR(s.corrected(k.code1, k.code2, k.combined, &notes, &var), k.expected, 1e-6);
    EXPECT_EQ(notes.missing, k.notes.missing);
    EXPECT_EQ(notes.left_out, k.notes.left_out);
    EXPECT_EQ(var, k.combined ? 0.0 : 0.09);
    s.obs().P[1] = 0.0;
    EXPECT_EQ(s.corrected(k.code1, k.code2, k.combined) == 0.0, k.combined)
        << "the combination needs both pseudoranges";
    s.obs().P[0] = 0.0;
    EXPECT_EQ(s.corrected(k.code1, k.code2, k.combined), 0.0);
  }
}

// The codes of one signal: all of them get its group delay and frequency.
struct Signal {
  const char* name;
  int sys, prn, data_sources;
  std::vector<const char*> codes;
};

TEST(CodeCorrections, EveryCodeOfASignalAlike) {
  const Signal signals[] = {
      {"GPS L1", LUMO_SYS_GPS, 5, 0, {"1C", "1S", "1L", "1X", "1P", "1W", "1Y", "1M", "1N"}},
      {"GPS L2", LUMO_SYS_GPS, 5, 0, {"2C", "2D", "2S", "2L", "2X", "2P", "2W", "2Y", "2M", "2N"}},
      {"GPS L5", LUMO_SYS_GPS, 5, 0, {"5I", "5Q", "5X"}},
      {"QZSS L1", LUMO_SYS_QZS, 194, 0, {"1C", "1S", "1L", "1X", "1Z", "1E"}},
      {"QZSS L2", LUMO_SYS_QZS, 194, 0, {"2S", "2L", "2X"}},
      {"QZSS L5", LUMO_SYS_QZS, 194, 0, {"5I", "5Q", "5X", "5D", "5P", "5Z"}},
      {"Galileo E1, I/NAV", LUMO_SYS_GAL, 11, kInav, {"1A", "1B", "1C", "1X", "1Z"}},
      {"Galileo E5a, I/NAV", LUMO_SYS_GAL, 11, kInav, {"5I", "5Q", "5X"}},
      {"Galileo E5b, I/NAV", LUMO_SYS_GAL, 11, kInav, {"7I", "7Q", "7X"}},
      {"Galileo E1, F/NAV", LUMO_SYS_GAL, 11, kFnav, {"1A", "1B", "1C", "1X", "1Z"}},
      {"Galileo E5a, F/NAV", LUMO_SYS_GAL, 11, kFnav, {"5I", "5Q", "5X"}},
      {"BeiDou B1I", LUMO_SYS_BDS, 20, 0, {"2I", "2Q", "2X"}},
      {"BeiDou B1C data", LUMO_SYS_BDS, 20, 0, {"1D", "1X"}},
      {"BeiDou B2a data", LUMO_SYS_BDS, 20, 0, {"5D", "5X"}},
      {"BeiDou B2I", LUMO_SYS_BDS, 20, 0, {"7I", "7Q", "7X"}},
  };
  const Selection all(kSelectAll);
  for (const Signal& signal : signals) {
    SCOPED_TRACE(signal.name);
    OneSatellite s(signal.sys, signal.prn, {OneSatellite::record(signal.data_sources, kTgd)});
    const lumo::engine::EphemerisChoice choice = s.choice();
    const uint8_t first = LUMO_obs2code(signal.codes.front());
    const lumo::engine::GroupDelay expected = lumo::engine::group_delay(s.sat(), first, s.nav(), choice);
    EXPECT_NE(expected.metres, 0.0);
    EXPECT_FALSE(expected.missing);
    for (const char* code : signal.codes) {
      SCOPED_TRACE(code);
      const uint8_t number = LUMO_obs2code(code);
      const lumo::engine::GroupDelay d = lumo::engine::group_delay(s.sat(), number, s.nav(), choice);
      EXPECT_EQ(d.metres, expected.metres);
      EXPECT_EQ(d.missing, expected.missing);
      EXPECT_EQ(LUMO_sat2freq(s.sat(), number, &s.nav()), LUMO_sat2freq(s.sat(), first, &s.nav()));
    }
  }
}

// B1I recorded as 2I, 2Q or 2X: one correction and one frequency, alone and combined with B2I.
TEST(CodeCorrections, BeidouB1iOfEveryCode) {
  OneSatellite s(LUMO_SYS_BDS, 20, {OneSatellite::record(0, kTgd)});
  const double gamma = sq(1561.098 / 1207.14);
  for (const char* code : {"2I", "2Q", "2X"}) {
    SCOPED_TRACE(code);
    EXPECT_NEAR(s.corrected(code, "7I", false), kP1 - tgd(0), 1e-6);
    EXPECT_NEAR(s.corrected(code, "7I", true), iono_free(kP1 - tgd(0), kP2 - tgd(1), gamma), 1e-6);
    EXPECT_EQ(LUMO_sat2freq(s.sat(), LUMO_obs2code(code), &s.nav()), 1561.098e6);
  }
}

// Delays the ephemeris does not carry: B1C and B2a from a D1/D2 record (no CNAV delays), B2b, E6, GLONASS CDMA.
TEST(CodeCorrections, DelaysAnEphemerisLacks) {
  const double d1d2[6] = {4e-9, -2.5e-9, 0, 0, 0, 0};
  struct Case {
    int sys, prn, data_sources;
    const double* delays;
    const char* code;
    bool missing;
  } cases[] = {
      {LUMO_SYS_BDS, 20, 0, d1d2, "1P", true},  {LUMO_SYS_BDS, 20, 0, d1d2, "5X", true},
      {LUMO_SYS_BDS, 20, 0, kTgd, "1P", false}, {LUMO_SYS_BDS, 20, 0, kTgd, "5P", false},
      {LUMO_SYS_BDS, 20, 0, kTgd, "7D", true},  {LUMO_SYS_BDS, 20, 0, d1d2, "2X", false},
      {LUMO_SYS_GAL, 11, kInav, kTgd, "6C", true}, {LUMO_SYS_GAL, 11, kInav, kTgd, "7X", false},
  };
  const Selection all(kSelectAll);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    OneSatellite s(k.sys, k.prn, {OneSatellite::record(k.data_sources, k.delays)});
    EXPECT_EQ(lumo::engine::group_delay(s.sat(), LUMO_obs2code(k.code), s.nav(), s.choice()).missing, k.missing)
        << k.sys;
  }
  LUMO_GEPH_S geph{};
  geph.toe = OneSatellite::record(0, kTgd, 0.0).toe;
  OneSatellite glonass(LUMO_SYS_GLO, 3, {}, {geph});
  EXPECT_TRUE(lumo::engine::group_delay(glonass.sat(), LUMO_obs2code("4A"), glonass.nav(), glonass.choice()).missing);
  EXPECT_FALSE(lumo::engine::group_delay(glonass.sat(), LUMO_obs2code("1C"), glonass.nav(), glonass.choice()).missing);
}

// An F/NAV record before an I/NAV record of one satellite, the I/NAV one with a large BGD E5b/E1: the E1
// pseudorange takes the delay of the record whose clock the selection gives it, in the single-point correction
// and in the PPP filter's, and so does every other order of the two.
TEST(CodeCorrections, GalileoDelaysFromTheRecordOfTheClock) {
  const double fnav[6] = {2e-9, 0, 0, 0, 0, 0};
  const double inav[6] = {3e-9, 51e-9, 0, 0, 0, 0};
  const LUMO_EPH_S f = OneSatellite::record(kFnav, fnav), i = OneSatellite::record(kInav, inav);
  struct Case {
    const char* name;
    std::vector<LUMO_EPH_S> records;
    int selection;
    double delay;  // s, of E1
  } cases[] = {
      {"F/NAV first, I/NAV selected", {f, i}, kSelectInav, inav[1]},
      {"F/NAV first, F/NAV selected", {f, i}, kSelectFnav, fnav[0]},
      {"F/NAV first, both: the later one", {f, i}, kSelectAll, inav[1]},
      {"I/NAV first, both: the later one", {i, f}, kSelectAll, fnav[0]},
      {"I/NAV first, F/NAV selected", {i, f}, kSelectFnav, fnav[0]},
      {"both, the F/NAV one nearer", {f, OneSatellite::record(kInav, inav, 600.0)}, kSelectAll, fnav[0]},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Selection selection(k.selection);
    OneSatellite s(LUMO_SYS_GAL, 11, k.records);
    EXPECT_NEAR(s.corrected("1C", "7Q", false), kP1 - k.delay * c, 1e-6);
    s.obs().code[0] = LUMO_obs2code("1C");
    lumo::engine::SlotDelays ppp[1];
    lumo::engine::group_delays(&s.obs(), 1, &s.nav(), ppp);
    EXPECT_NEAR(ppp[0].slot[0].metres, k.delay * c, 1e-6);
  }
}

// E5b under an F/NAV clock (E5a/E1) needs BGD E5b/E1, which only the I/NAV message carries: from the same
// satellite's I/NAV record of the same issue (IODnav and toe) the iono-free E1/E5b code is the raw one moved by
// the two clocks' difference, c (BGD E5b/E1 - BGD E5a/E1); without such a record the E5b code is left out, never
// used with BGD E5a/E1 alone (c BGD E5b/E1 off). The PPP filter's slot delays alike.
TEST(CodeCorrections, GalileoE5bUnderAnFnavClock) {
  const double a = 4e-9, b = 51e-9;  // s, BGD E5a/E1 and E5b/E1
  const double fnav_delays[6] = {a, 0, 0, 0, 0, 0}, inav_delays[6] = {a, b, 0, 0, 0, 0};
  const double gamma = sq(1575.42 / 1207.14);
  const double inav_clock = iono_free(kP1, kP2, gamma), fnav_clock = inav_clock + (b - a) * c;
  constexpr int kIssue = 61;
  auto record = [](int code, const double* delays, int issue, double dt = 60.0) {
    LUMO_EPH_S e = OneSatellite::record(code, delays, dt);
    e.iode = issue;
    return e;
  };
  const LUMO_EPH_S f = record(kFnav, fnav_delays, kIssue), inav = record(kInav, inav_delays, kIssue);
  struct Case {
    const char* name;
    std::vector<LUMO_EPH_S> records;
    int selection;
    double expected;  // m, 0: left out
  } cases[] = {
      {"F/NAV alone", {f}, kSelectFnav, 0.0},
      {"F/NAV, I/NAV of the same issue", {f, inav}, kSelectFnav, fnav_clock},
      {"I/NAV of the same issue, F/NAV", {inav, f}, kSelectFnav, fnav_clock},
      {"F/NAV, I/NAV of the next issue", {f, record(kInav, inav_delays, kIssue + 1)}, kSelectFnav, 0.0},
      {"F/NAV, I/NAV of the issue at another toe", {f, record(kInav, inav_delays, kIssue, 600.0)}, kSelectFnav, 0.0},
      {"both selected, I/NAV chosen", {f, inav}, kSelectAll, inav_clock},
      {"both selected, F/NAV chosen", {inav, f}, kSelectAll, fnav_clock},
      {"I/NAV", {f, inav}, kSelectInav, inav_clock},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Selection selection(k.selection);
    OneSatellite s(LUMO_SYS_GAL, 11, k.records);
    lumo::engine::DelayNotes notes;
    EXPECT_NEAR(s.corrected("1C", "7Q", true, &notes), k.expected, 1e-6);
    EXPECT_EQ(notes.left_out, k.expected == 0.0 ? 2u : 0u);
    EXPECT_EQ(notes.missing, 0u);
    EXPECT_EQ(s.corrected("7Q", "1C", false, &notes) == 0.0, k.expected == 0.0) << "E5b alone";
    EXPECT_NEAR(s.corrected("1C", "7Q", false), kP1 - (k.expected == inav_clock ? b : a) * c, 1e-6) << "E1 alone";
    lumo::engine::SlotDelays ppp[1];
    s.obs().code[1] = LUMO_obs2code("7Q");
    lumo::engine::group_delays(&s.obs(), 1, &s.nav(), ppp);
    EXPECT_EQ(ppp[0].slot[1].left_out, k.expected == 0.0);
    if (k.expected == fnav_clock) {
      EXPECT_NEAR(ppp[0].slot[1].metres, (a + (gamma - 1) * b) * c, 1e-6);
    }
  }
}

// The F/NAV clock's own pair: with E5b's code left out, E5a's (slot 2) takes its place in the iono-free code
// combination, single point and PPP alike, which needs no group delay; E5b keeps its place where its BGD is
// known, and with neither the record has no combined code.
TEST(CodeCorrections, GalileoE5aStandsInForALeftOutE5b) {
  const double fnav[6] = {4e-9, 0, 0, 0, 0, 0}, inav[6] = {4e-9, 51e-9, 0, 0, 0, 0};
  constexpr double kP3 = kP2 + 1.25;
  const double gamma_e5a = sq(1575.42 / 1176.45), gamma_e5b = sq(1575.42 / 1207.14);
  LUMO_EPH_S f = OneSatellite::record(kFnav, fnav), i = OneSatellite::record(kInav, inav);
  struct Case {
    const char* name;
    std::vector<LUMO_EPH_S> records;
    double e5a;       // m, slot 2's pseudorange
    double expected;  // m
  } cases[] = {
      {"no I/NAV record", {f}, kP3, iono_free(kP1, kP3, gamma_e5a)},
      {"the I/NAV record of the issue", {f, i}, kP3, iono_free(kP1, kP2, gamma_e5b) + (inav[1] - fnav[0]) * c},
      {"no I/NAV record, no E5a", {f}, 0.0, 0.0},
  };
  const Selection selection(kSelectFnav);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OneSatellite s(LUMO_SYS_GAL, 11, k.records);
    LUMO_OBS_DATA_S& obs = s.obs();
    obs.code[2] = LUMO_obs2code("5Q");
    obs.P[2] = k.e5a;
    lumo::engine::DelayNotes notes;
    EXPECT_NEAR(s.corrected("1C", "7Q", true, &notes), k.expected, 1e-6);
    EXPECT_EQ(notes.left_out, k.expected == 0.0 ? 2u : 0u);
    for (int slot = 0; slot < 3; ++slot) obs.L[slot] = 1e8;
    lumo::engine::SlotDelays delays[1];
    lumo::engine::group_delays(&obs, 1, &s.nav(), delays);
    const double azel[2] = {0.0, 1.0}, none[LUMO_NFREQ] = {};
    const lumo::engine::Corrected m =
        lumo::engine::correct_measurements(obs, &s.nav(), azel, LUMO_prcopt_default, none, none, 0.0, delays[0]);
    EXPECT_NEAR(m.Pc, k.expected, 1e-6);
    EXPECT_NE(m.Lc, 0.0) << "the phases stay";
  }
}

TEST(CodeCorrections, NoteOfMissingDelays) {
  const int c19 = LUMO_satno(LUMO_SYS_BDS, 19), e11 = LUMO_satno(LUMO_SYS_GAL, 11);
  lumo::engine::MissingDelays missing;
  char text[64] = "";
  missing.append_to(text, sizeof text);
  EXPECT_STREQ(text, "") << "nothing to say";
  missing.add(c19, LUMO_obs2code("1P"));
  missing.add(e11, LUMO_obs2code("7Q"));
  missing.add(c19, LUMO_obs2code("1P"));
  missing.append_to(text, sizeof text);
  EXPECT_STREQ(text, "no broadcast group delay: C19 1P E11 7Q");

  std::strcpy(text, "earlier text");
  missing.append_to(text, sizeof text);
  EXPECT_STREQ(text, "earlier text; no broadcast group delay: C19 1P E11 7Q");
  // As many signals as fit, never part of one; none at all leaves the text as it was.
  for (size_t size : {std::strlen("earlier text; no broadcast group delay: C19 1P E11 7") + 1,
                      std::strlen("earlier text; no broadcast group delay: C19 1") + 1}) {
    std::vector<char> small(size);
    std::strcpy(small.data(), "earlier text");
    missing.append_to(small.data(), small.size());
    const std::string expected = size > std::strlen("earlier text; no broadcast group delay: C19 1P") + 1
                                     ? "earlier text; no broadcast group delay: C19 1P"
                                     : "earlier text";
    EXPECT_EQ(std::string(small.data()), expected) << size;
  }
}

}  // namespace
