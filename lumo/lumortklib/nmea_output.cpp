// Solutions and satellite status as NMEA 0183 GGA, RMC, GSA and GSV sentences, each bounded by
// LUMO_NMEA_MAXLEN (see lumo_rtk_solution.h for the worst case of every writer). A solution without a position to
// write, or with a number the sentence would print that is not finite, is written as one without a solution; a
// satellite direction that is not finite is none (unavailable.hpp).
#include "lumo_rtk.h"
#include "printable.hpp"
#include "solution_text.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

using lumo::engine::PrintedNumbers;

constexpr double kRadToDeg = 180.0 / rtkcore::kPi;
constexpr double kSecondCarry = 0.995;     // fractions from here on would print as 60.00
constexpr int kDmsDecimals = 7;
constexpr double kOutputSnrUnit = 0.001;         // dB-Hz per unit
constexpr double kKnot = 0.514444444;      // m/s
constexpr double kCourseSpeed = 1.0;       // m/s from which a course is taken
constexpr double kHdop = 1.0;              // GGA carries no computed HDOP
constexpr int kStationId = 0;
constexpr int kGsaSlots = 12;
constexpr int kGsvSatellites = 36;
constexpr int kGsvPerSentence = 4;
constexpr int kFixType3D = 3;
constexpr int kFixTypeNone = 1;
constexpr const char* kTalkerAll = "GN";
constexpr int kYearDigits = 100;
constexpr int kSbasPrnShift = -87;
constexpr int kGlonassPrnShift = 64;
constexpr int kQzssPrnShift = -192;

// GGA quality index -> solution status; the writers search the first eight entries.
constexpr int kOutputQualityStatus[] = {LUMO_SOLQ_NONE, LUMO_SOLQ_SINGLE, LUMO_SOLQ_DGPS, LUMO_SOLQ_PPP, LUMO_SOLQ_FIX,
                                  LUMO_SOLQ_FLOAT, LUMO_SOLQ_DR, LUMO_SOLQ_NONE, LUMO_SOLQ_NONE};
constexpr int kQualitySearched = 8;

struct Group {
  int systems;
  const char* talker;
  int id;
};
constexpr Group kGroups[LUMO_NMEA_GROUPS] = {{LUMO_SYS_GPS | LUMO_SYS_SBS, "GP", 1}, {LUMO_SYS_GLO, "GL", 2},
                                             {LUMO_SYS_GAL, "GA", 3}, {LUMO_SYS_BDS, "GB", 4},
                                             {LUMO_SYS_QZS, "GQ", 5}, {LUMO_SYS_IRN, "GI", 6}};

// One sentence: the body is collected up to the bound, then closed by "*hh" CR LF.
class Sentence {
 public:
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (length_ >= kBodyMax) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(body_ + length_, sizeof body_ - length_, format, args);
    va_end(args);
    if (n > 0) length_ = length_ + n < kBodyMax ? length_ + n : kBodyMax;
  }
  // Writes the sentence with its checksum to out; returns the characters written.
  int close(char* out) const {
    unsigned sum = 0;
    for (int i = 1; i < length_; ++i) sum ^= static_cast<unsigned char>(body_[i]);
    std::memcpy(out, body_, static_cast<size_t>(length_));
    return length_ + std::snprintf(out + length_, kTail + 1, "*%02X\r\n", sum & 0xFF);
  }

 private:
  static constexpr int kTail = 5;  // "*hh" CR LF
  static constexpr int kBodyMax = LUMO_NMEA_MAXLEN - 1 - kTail;
  char body_[kBodyMax + 1] = {};
  int length_ = 0;
};

// The solution's UTC calendar epoch, moved to the next whole second where the fraction would print as 60.
void utc_epoch(const LUMO_SOL_S& sol, double* ep) {
  LUMO_TIME_S t = LUMO_gpst2utc(sol.time);
  if (t.sec >= kSecondCarry) {
    ++t.time;
    t.sec = 0.0;
  }
  LUMO_time2epoch(t, ep);
}

// Whole degrees and decimal minutes of an angle's magnitude, seconds rounded to 1e-7.
struct DegreesMinutes {
  double degrees;
  double minutes;
};
DegreesMinutes degrees_minutes(double rad) {
  double dms[3];
  LUMO_deg2dms(std::fabs(rad) * kRadToDeg, dms, kDmsDecimals);
  return {dms[0], dms[1] + dms[2] / 60.0};
}

// "ddmm.mmmmmmm,N,dddmm.mmmmmmm,E" of a geodetic position.
void position_fields(Sentence& s, const double* pos, PrintedNumbers& n) {
  const DegreesMinutes lat = degrees_minutes(pos[0]), lon = degrees_minutes(pos[1]);
  s.add("%02.0f%010.7f,%s,%03.0f%010.7f,%s", n(lat.degrees), n(lat.minutes), pos[0] >= 0.0 ? "N" : "S",
        n(lon.degrees), n(lon.minutes), pos[1] >= 0.0 ? "E" : "W");
}

int quality_index(int status) {
  for (int q = 0; q < kQualitySearched; ++q) {
    if (kOutputQualityStatus[q] == status) return q;
  }
  return 0;
}

int nmea_number(int sat) {
  int prn = 0;
  switch (LUMO_satsys(sat, &prn)) {
    case LUMO_SYS_SBS: return prn + kSbasPrnShift;
    case LUMO_SYS_GLO: return prn + kGlonassPrnShift;
    case LUMO_SYS_QZS: return prn + kQzssPrnShift;
    default: return prn;
  }
}

// System bit of a satellite number, 0 for a number outside the numbering.
int system_of(int sat) {
  const int sys = LUMO_satsys(sat, nullptr);
  return sys > 0 ? sys : 0;
}

double azimuth_degrees(const LUMO_SSAT_S& s) {
  const double az = lumo::engine::finite_or_zero(s.az_el[0]) * kRadToDeg;
  return az < 0.0 ? az + 360.0 : az;
}

double elevation_degrees(const LUMO_SSAT_S& s) { return lumo::engine::finite_or_zero(s.az_el[1]) * kRadToDeg; }

// The sentences of the standard writers without a solution: fields that are all empty.
constexpr const char* kEmptyGga = "GGA,,,,,,,,,,,,,,";
constexpr const char* kEmptyRmc = "RMC,,,,,,,,,,,,,";

int empty_sentence(char* buff, const char* fields) {
  Sentence s;
  s.add("$%s%s", kTalkerAll, fields);
  return s.close(buff);
}

// GGA of a solution with a position to write; 0 (nothing written) without one, or when a number it would print
// is not finite.
int write_gga(char* buff, const LUMO_SOL_S& sol) {
  double ep[6], pos[3];
  if (!lumo::engine::writable_position(sol, pos)) return 0;
  utc_epoch(sol, ep);
  const double geoid = LUMO_geoidh(pos);
  PrintedNumbers n;
  Sentence s;
  s.add("$%sGGA,%02.0f%02.0f%05.2f,", kTalkerAll, n(ep[3]), n(ep[4]), n(ep[5]));
  position_fields(s, pos, n);
  s.add(",%d,%02d,%.1f,%.3f,M,%.3f,M,%.1f,%04d", quality_index(sol.status), sol.sat_count, kHdop,
        n(pos[2] - geoid), n(geoid), n(sol.age), kStationId);
  return n.finite() ? s.close(buff) : 0;
}

// RMC of a solution with a position to write, as write_gga; the course is remembered only from a sentence
// written.
int write_rmc(char* buff, const LUMO_SOL_S& sol, std::atomic<double>& last_course) {
  double ep[6], pos[3], enu[3];
  if (!lumo::engine::writable_position(sol, pos)) return 0;
  utc_epoch(sol, ep);
  LUMO_ecef2enu(pos, sol.pos_vel + 3, enu);
  const double speed = LUMO_norm(enu, 3);
  const bool moving = speed >= kCourseSpeed;
  double course = last_course.load(std::memory_order_relaxed);
  if (moving) {
    course = std::atan2(enu[0], enu[1]) * kRadToDeg;
    if (course < 0.0) course += 360.0;
  }
  const char* mode = "A";
  if (sol.status == LUMO_SOLQ_SBAS || sol.status == LUMO_SOLQ_DGPS) mode = "D";
  if (sol.status == LUMO_SOLQ_FIX || sol.status == LUMO_SOLQ_FLOAT) mode = "R";
  if (sol.status == LUMO_SOLQ_PPP) mode = "P";
  PrintedNumbers n;
  Sentence s;
  s.add("$%sRMC,%02.0f%02.0f%05.2f,A,", kTalkerAll, n(ep[3]), n(ep[4]), n(ep[5]));
  position_fields(s, pos, n);
  s.add(",%4.2f,%4.2f,%02.0f%02.0f%02d,%.1f,%s,%s,%s", n(speed / kKnot), n(course), n(ep[2]), n(ep[1]),
        static_cast<int>(ep[0]) % kYearDigits, 0.0, "E", mode, "V");
  if (!n.finite()) return 0;
  if (moving) last_course.store(course, std::memory_order_relaxed);
  return s.close(buff);
}

std::atomic<double> g_rmc_course{0.0};
std::atomic<double> g_rmc_ex_course{0.0};

}  // namespace

namespace lumo::engine {

int nmea_solution(char* buff, const LUMO_SOL_S& sol) {
  char gga[LUMO_NMEA_MAXLEN];
  const int gga_length = write_gga(gga, sol);
  const int rmc_length = gga_length > 0 ? write_rmc(buff, sol, g_rmc_course) : 0;
  if (rmc_length == 0) {
    buff[0] = '\0';
    return 0;
  }
  std::memcpy(buff + rmc_length, gga, static_cast<size_t>(gga_length) + 1);
  return rmc_length + gga_length;
}

}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_outnmea_gga(char* buff, const LUMO_SOL_S* sol) {
  if (!buff || !sol) return 0;
  if (const int written = write_gga(buff, *sol)) return written;
  return empty_sentence(buff, kEmptyGga);
}

LUMO_EXPORT int LUMO_outnmea_gga_ex(char* buff, const LUMO_SOL_S* sol) {
  if (!buff || !sol) return 0;
  if (const int written = write_gga(buff, *sol)) return written;
  double ep[6];
  utc_epoch(*sol, ep);
  PrintedNumbers n;
  Sentence s;
  s.add("$%sGGA,%02.0f%02.0f%05.2f,,,,,0,0,,,M,,M,,", kTalkerAll, n(ep[3]), n(ep[4]), n(ep[5]));
  return n.finite() ? s.close(buff) : empty_sentence(buff, kEmptyGga);
}

LUMO_EXPORT int LUMO_outnmea_rmc(char* buff, const LUMO_SOL_S* sol) {
  if (!buff || !sol) return 0;
  if (const int written = write_rmc(buff, *sol, g_rmc_course)) return written;
  return empty_sentence(buff, kEmptyRmc);
}

LUMO_EXPORT int LUMO_outnmea_rmc_ex(char* buff, const LUMO_SOL_S* sol) {
  if (!buff || !sol) return 0;
  if (const int written = write_rmc(buff, *sol, g_rmc_ex_course)) return written;
  double ep[6];
  utc_epoch(*sol, ep);
  PrintedNumbers n;
  Sentence s;
  s.add("$%sRMC,%02.0f%02.0f%05.2f,V,,,,,,,%02.0f%02.0f%02d,,,N,V", kTalkerAll, n(ep[3]), n(ep[4]), n(ep[5]),
        n(ep[2]), n(ep[1]), static_cast<int>(ep[0]) % kYearDigits);
  return n.finite() ? s.close(buff) : empty_sentence(buff, kEmptyRmc);
}

LUMO_EXPORT int LUMO_outnmea_gsa(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat) {
  if (!buff || !sol || !ssat) return 0;
  buff[0] = '\0';
  double azel[2 * LUMO_MAXSAT];
  int count = 0;
  int systems = 0;
  for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
    if (!ssat[sat - 1].valid) continue;
    azel[2 * count] = ssat[sat - 1].az_el[0];
    azel[2 * count + 1] = ssat[sat - 1].az_el[1];
    ++count;
    systems |= system_of(sat);
  }
  double dop[4];
  LUMO_dops(count, azel, 0.0, dop);
  double pos[3];
  const bool positioned = lumo::engine::writable_position(*sol, pos);
  int bits = 0;
  for (int b = systems; b; b &= b - 1) ++bits;
  char* p = buff;
  for (const Group& group : kGroups) {
    int listed[kGsaSlots];
    int n = 0;
    for (int sat = 1; sat <= LUMO_MAXSAT && n < kGsaSlots; ++sat) {
      if (ssat[sat - 1].valid && (system_of(sat) & group.systems)) listed[n++] = sat;
    }
    if (n == 0) continue;
    Sentence s;
    s.add("$%sGSA,A,%d", bits > 1 ? kTalkerAll : group.talker, positioned ? kFixType3D : kFixTypeNone);
    for (int k = 0; k < kGsaSlots; ++k) {
      if (k < n) {
        s.add(",%02d", nmea_number(listed[k]));
      } else {
        s.add(",");
      }
    }
    s.add(",%3.1f,%3.1f,%3.1f,%d", dop[1], dop[2], dop[3], group.id);
    p += s.close(p);
  }
  return static_cast<int>(p - buff);
}

LUMO_EXPORT int LUMO_outnmea_gsa_ex(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat) {
  return LUMO_outnmea_gsa(buff, sol, ssat);
}

LUMO_EXPORT int LUMO_outnmea_gsv(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat) {
  if (!buff || !sol || !ssat) return 0;
  buff[0] = '\0';
  char* p = buff;
  for (const Group& group : kGroups) {
    int listed[kGsvSatellites];
    int n = 0;
    for (int sat = 1; sat <= LUMO_MAXSAT && n < kGsvSatellites; ++sat) {
      if ((system_of(sat) & group.systems) && elevation_degrees(ssat[sat - 1]) > 0.0) listed[n++] = sat;
    }
    const int sentences = (n + kGsvPerSentence - 1) / kGsvPerSentence;
    for (int k = 0; k < sentences; ++k) {
      Sentence s;
      s.add("$%sGSV,%d,%d,%02d", group.talker, sentences, k + 1, n);
      for (int slot = k * kGsvPerSentence; slot < (k + 1) * kGsvPerSentence; ++slot) {
        if (slot >= n) {
          s.add(",,,,");
          continue;
        }
        const LUMO_SSAT_S& st = ssat[listed[slot] - 1];
        s.add(",%02d,%02.0f,%03.0f,%02.0f", nmea_number(listed[slot]), elevation_degrees(st), azimuth_degrees(st),
              st.snr[0] * kOutputSnrUnit);
      }
      s.add(",0");
      p += s.close(p);
    }
  }
  return static_cast<int>(p - buff);
}

LUMO_EXPORT int LUMO_outnmea_gsv_ex(char* buff, const LUMO_SOL_S*, const LUMO_SSAT_S* ssat,
                                    const LUMO_OBS_DATA_S* obs, int n) {
  if (!buff || !ssat) return 0;
  buff[0] = '\0';
  if (!obs || n <= 0) return 0;
  char* p = buff;
  for (const Group& group : kGroups) {
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      int count = 0;
      uint8_t code = 0;
      for (int i = 0; i < n; ++i) {
        if (!(system_of(obs[i].sat) & group.systems) || obs[i].SNR[slot] == 0) continue;
        ++count;
        code = obs[i].code[slot];
      }
      const int sentences = (count + kGsvPerSentence - 1) / kGsvPerSentence;
      int next = 0;  // the observation the listing continues from
      for (int k = 0; k < sentences; ++k) {
        Sentence s;
        s.add("$%sGSV,%d,%d,%02d", group.talker, sentences, k + 1, count);
        int last_system = 0;
        for (int written = 0; written < kGsvPerSentence; ++written) {
          while (next < n && (!(system_of(obs[next].sat) & group.systems) || obs[next].SNR[slot] == 0)) ++next;
          if (next >= n) {
            s.add(",,,,");
            continue;
          }
          const int sat = obs[next++].sat;
          const LUMO_SSAT_S& st = ssat[sat - 1];
          const double el = elevation_degrees(st), az = azimuth_degrees(st), snr = st.snr[0] * kOutputSnrUnit;
          if (el == 0.0 || az == 0.0) {
            s.add(",%02d,,,%02.0f", nmea_number(sat), snr);
          } else {
            s.add(",%02d,%02.0f,%03.0f,%02.0f", nmea_number(sat), el, az, snr);
          }
          last_system = system_of(sat);
        }
        s.add(",%X", LUMO_code2sig(last_system, code));
        p += s.close(p);
      }
    }
  }
  return static_cast<int>(p - buff);
}

}  // extern "C"
