// Broadcast group delays by system. A broadcast clock refers to the iono-free combination of two signals, and
// its ephemeris gives the delays of the signals against that combination:
// - GPS and QZSS (L1/L2 P): TGD on L1, scaled by (f_L1 / f)^2 on the other bands.
// - NavIC (L5/S): TGD on S, scaled by (f_S / f)^2.
// - GLONASS: from -dtaun, L1 tgd / (gamma - 1) and L2 gamma times that.
// - Galileo: the I/NAV clock refers to E1/E5b, the F/NAV clock to E1/E5a. E1 takes the BGD of the clock's pair,
//   E5a and E5b add (gamma - 1) times their own BGD. An F/NAV ephemeris carries no BGD E5b/E1: E5b takes it from
//   the same satellite's I/NAV ephemeris of the same issue, and without one its code is left out.
// - BeiDou: the clock refers to B3I. B1I takes TGD1, B2I TGD2, B1C and B2a the pilot's delay (and the data
//   component's inter-signal correction) of the CNAV messages, which D1/D2 ephemerides do not carry.
#include "signal_biases.hpp"

#include "rtkcore/geometry.hpp"
#include "rtkcore/signal_tables.hpp"
#include "rtkcore/signals.hpp"

#include <cstdio>
#include <cstring>

namespace lumo::engine {
namespace {

using rtkcore::kLightSpeed;

// Entries of LUMO_EPH_S's group delays by system.
constexpr int kTgd = 0;                     // GPS, QZSS, NavIC
constexpr int kBgdE5a = 0, kBgdE5b = 1;     // Galileo, BGD E5a/E1 and E5b/E1
constexpr int kTgdB1i = 0, kTgdB2i = 1;     // BeiDou D1/D2
constexpr int kTgdB1cPilot = 2, kTgdB2aPilot = 3, kIscB1cData = 4, kIscB2aData = 5;  // BeiDou CNAV

constexpr double kL1Frequency = 1575.42e6;            // Hz, GPS L1 and Galileo E1
constexpr double kNavicS = 2492.028e6;                // Hz
constexpr double kGammaGlonass = 1.6530612244897962;  // (1602 / 1246)^2

// Galileo data sources of the code field besides the clock's pair: I/NAV E1-B and E5b-I, F/NAV E5a-I.
constexpr int kInavE1 = 1 << 0, kFnavE5a = 1 << 1, kInavE5b = 1 << 2;
constexpr int kInavSources = kInavE1 | kInavE5b | rtkcore::kGalileoInav;
constexpr int kFnavSources = kFnavE5a | rtkcore::kGalileoFnav;

constexpr uint8_t code_number(const char* text) {
  for (int code = 1; code <= rtkcore::kMaxCode; ++code) {
    const char* c = rtkcore::kObsCodes[code];
    if (c[0] == text[0] && c[1] == text[1]) return static_cast<uint8_t>(code);
  }
  return 0;
}

// The navigation data's code biases are those of the C/A and L2C codes against P(Y), in the columns P1-C1 and
// P2-C2 of its table (P1-P2, P1-C1, P2-C2).
constexpr uint8_t kCodeL1C = code_number("1C");
constexpr uint8_t kCodeL2C = code_number("2C");
constexpr int kBiasP1C1 = 1;
constexpr int kBiasP2C2 = 2;

constexpr const char* kBeidouB2iAttributes = "IQX";  // the B2b codes are 7D, 7P, 7Z
constexpr char kPilot = 'P';

constexpr const char* kNoteSeparator = "; ";

double ratio_squared(double f_reference, double f) { return (f_reference / f) * (f_reference / f); }

GroupDelay glonass(const LUMO_GEPH_S* geph, char band) {
  if (!geph) return {};
  const double l1 = -geph->dtaun * kLightSpeed / (kGammaGlonass - 1.0);
  switch (band) {
    case '1': return {l1, false};
    case '2': return {kGammaGlonass * l1, false};
    default: return {0.0, true};  // the CDMA signals
  }
}

// Which pair an ephemeris's clock refers to: by its data sources, else (no pair stated) by the selection.
bool refers_to_e5a(int code) {
  if (code & rtkcore::kGalileoInav) return false;
  if (code & rtkcore::kGalileoFnav) return true;
  return LUMO_getseleph(LUMO_SYS_GAL) != 0;
}

// The I/NAV ephemeris of an F/NAV ephemeris's satellite and issue (IODnav and toe): the same orbit and clock
// data set, with the BGD E5b/E1 the F/NAV message lacks. Null when none is stored.
const LUMO_EPH_S* same_issue_inav(const LUMO_EPH_S& fnav, const LUMO_NAV_S& nav) {
  for (int i = 0; nav.eph && i < nav.n; ++i) {
    const LUMO_EPH_S& e = nav.eph[i];
    if (e.sat == fnav.sat && e.iode == fnav.iode && (e.code & kInavSources) != 0 &&
        LUMO_timediff(e.toe, fnav.toe) == 0.0) {
      return &e;
    }
  }
  return nullptr;
}

GroupDelay galileo(const LUMO_EPH_S& eph, const LUMO_NAV_S& nav, char band, double f) {
  const double e5a = eph.tgd[kBgdE5a] * kLightSpeed;
  const double reference = refers_to_e5a(eph.code) ? e5a : eph.tgd[kBgdE5b] * kLightSpeed;
  const double gamma_minus_1 = ratio_squared(kL1Frequency, f) - 1.0;
  switch (band) {
    case '1': return {reference, false};
    case '5': return {reference + gamma_minus_1 * e5a, false};
    case '7': {
      const bool fnav_only = (eph.code & kInavSources) == 0 && (eph.code & kFnavSources) != 0;
      const LUMO_EPH_S* own = fnav_only ? same_issue_inav(eph, nav) : &eph;
      if (!own) return {0.0, false, true};  // E5b with the E5a/E1 delay alone would be off by c * BGD E5b/E1
      const double e5b = own->tgd[kBgdE5b] * kLightSpeed;
      return {reference + gamma_minus_1 * e5b, false};
    }
    default: return {0.0, true};  // E6 and E5 AltBOC
  }
}

// B1C or B2a: the pilot's delay, with the data component's correction for the data and combined codes; missing
// without a pilot delay.
GroupDelay beidou_cnav(double pilot, double data, char attribute) {
  return {(attribute == kPilot ? pilot : pilot + data) * kLightSpeed, pilot == 0.0};
}

GroupDelay beidou(const LUMO_EPH_S& eph, const char* signal) {
  const double* tgd = eph.tgd;
  switch (signal[0]) {
    case '2': return {tgd[kTgdB1i] * kLightSpeed, false};
    case '6': return {};  // B3I, the clock's own signal
    case '7':
      if (std::strchr(kBeidouB2iAttributes, signal[1])) return {tgd[kTgdB2i] * kLightSpeed, false};
      return {0.0, true};  // B2b
    case '1': return beidou_cnav(tgd[kTgdB1cPilot], tgd[kIscB1cData], signal[1]);
    case '5': return beidou_cnav(tgd[kTgdB2aPilot], tgd[kIscB2aData], signal[1]);
    default: return {0.0, true};  // B2a+b
  }
}

}  // namespace

GroupDelay group_delay(int sat, uint8_t code, const LUMO_NAV_S& nav, const EphemerisChoice& choice) {
  const int sys = LUMO_satsys(sat, nullptr);
  const char* signal = rtkcore::code2obs(code);
  const double f = sys > 0 ? rtkcore::code2freq(sys, code, 0) : 0.0;
  if (f == 0.0) return {};
  if (sys == LUMO_SYS_GLO) return glonass(choice.glonass(nav, sat), signal[0]);
  const LUMO_EPH_S* eph = choice.broadcast(nav, sat);
  if (!eph) return {};
  switch (sys) {
    case LUMO_SYS_GPS:
    case LUMO_SYS_QZS: return {eph->tgd[kTgd] * kLightSpeed * ratio_squared(kL1Frequency, f), false};
    case LUMO_SYS_IRN: return {eph->tgd[kTgd] * kLightSpeed * ratio_squared(kNavicS, f), false};
    case LUMO_SYS_GAL: return galileo(*eph, nav, signal[0], f);
    case LUMO_SYS_BDS: return beidou(*eph, signal);
    default: return {};
  }
}

int iono_free_partner(const LUMO_OBS_DATA_S& obs, const GroupDelay& second, const GroupDelay& third) {
  if (!second.left_out || obs.P[kStandInSlot] == 0.0 || third.left_out) return 1;
  return kStandInSlot;
}

double code_bias(int sat, uint8_t code, const LUMO_NAV_S& nav) {
  const int sys = LUMO_satsys(sat, nullptr);
  if (sys != LUMO_SYS_GPS && sys != LUMO_SYS_GLO) return 0.0;
  if (code == kCodeL1C) return nav.cbias[sat - 1][kBiasP1C1];
  if (code == kCodeL2C) return nav.cbias[sat - 1][kBiasP2C2];
  return 0.0;
}

void MissingDelays::add(int sat, uint8_t code) {
  for (int i = 0; i < count_; ++i) {
    if (signals_[i].sat == sat && signals_[i].code == code) return;
  }
  if (count_ < kMaxSignals) signals_[count_++] = {sat, code};
}

void MissingDelays::append_to(char* text, size_t size) const {
  if (empty() || size == 0) return;
  const size_t start = strnlen(text, size - 1);
  size_t length = start;
  auto append = [&](const char* part) {
    const size_t n = std::strlen(part);
    if (length + n >= size) return false;
    std::memcpy(text + length, part, n + 1);
    length += n;
    return true;
  };
  bool named = (start == 0 || append(kNoteSeparator)) && append(prefix_);
  for (int i = 0; named && i < count_; ++i) {
    char id[LUMO_SATID_SIZE];
    char entry[2 * LUMO_SATID_SIZE];
    LUMO_satno2id(signals_[i].sat, id);
    std::snprintf(entry, sizeof entry, " %s %s", id, rtkcore::code2obs(signals_[i].code));
    if (!append(entry)) {
      named = i > 0;
      break;
    }
  }
  if (!named) text[start] = '\0';  // not even one signal fits
}

}  // namespace lumo::engine
