// Navigation records: recognised by their first line, cut into 19-character values and turned into
// ephemerides with the time conventions of each system.
#include "rinex_nav.hpp"

#include "rinex_arrays.hpp"
#include "rinex_fields.hpp"
#include "rtkcore/accuracy.hpp"

#include <cmath>
#include <cstring>

namespace lumo::rinex {
namespace {

constexpr int kNavValueWidth = 19;
constexpr int kValuesPerLine = 4;
constexpr int kFirstLineValues = 3;
constexpr int kShortRecordValues = 15;  // GLONASS and SBAS
constexpr int kLongRecordValues = 31;   // every other system
constexpr int kMaxValues = 64;
constexpr int kNavGrowth = 1024;
constexpr double kNavLastVersion2 = 2.99;
constexpr double kWeek = 604800.0;
constexpr double kNavDay = 86400.0;
constexpr double kQuarterHour = 900.0;
constexpr double kMoscowOffset = 10800.0;
constexpr double kKilometre = 1e3;
constexpr int kMaxIssue = 1023;
constexpr int kChannelWrap = 256;  // frequency numbers above 128 are written as unsigned bytes
constexpr int kChannelSigned = 128;
constexpr int kNavMinChannel = -7;
constexpr int kNavMaxChannel = 13;
constexpr int kQzssPrnLow = 93;  // version 2 GPS files write QZSS PRN 193-197 as 93-97
constexpr int kQzssPrnHigh = 97;
constexpr int kPrnOffset = 100;  // and SBAS PRN 120-158 as 20-58

constexpr int kSisaNone = 255;          // the SISA index of "no accuracy prediction"
constexpr double kSisaMaxMetres = 6.0;  // beyond it a value has no SISA index

enum Kind { kBroadcast = 0, kGlonass = 1, kSbas = 2 };

// t moved by whole periods to lie within half a period of ref.
LUMO_TIME_S move_within(LUMO_TIME_S t, LUMO_TIME_S ref, double period) {
  const double diff = LUMO_timediff(t, ref);
  if (!(std::fabs(diff) > period / 2)) return t;
  return LUMO_timeadd(t, -std::floor(diff / period + 0.5) * period);
}

// Position, velocity and acceleration of a GLONASS or SBAS record: kilometres in the file, metres here.
void read_motion(const double* d, double* pos, double* vel, double* acc) {
  for (int i = 0; i < 3; ++i) {
    pos[i] = d[3 + 4 * i] * kKilometre;
    vel[i] = d[4 + 4 * i] * kKilometre;
    acc[i] = d[5 + 4 * i] * kKilometre;
  }
}

struct Record {
  int sat = 0;
  int system = 0;
  int start = 0;  // column of the first value
  LUMO_TIME_S toc = {};
  double data[kMaxValues] = {};
  int n = 0;
  bool cut = false;
  bool impossible_toc = false;  // a date or time the calendar refuses: read over and dropped
};

struct NavReader {
  LineReader& lines;
  double version;
  int file_system;
  int systems;
  FileReport& report;

  // The satellite and system of a first line, and where its values start.
  void identify(const char* line, int size, Record& r) const {
    if (version >= 3.0 || file_system == LUMO_SYS_GAL || file_system == LUMO_SYS_QZS) {
      char id[4];
      field_text(line, size, 0, 3, id, sizeof(id));
      r.sat = LUMO_satid2no(id);
      r.start = 4;
      r.system = file_system;
      if (version >= 3.0) {
        r.system = r.sat          ? LUMO_satsys(r.sat, nullptr)
                   : id[0] == 'S' ? LUMO_SYS_SBS
                   : id[0] == 'R' ? LUMO_SYS_GLO
                                  : LUMO_SYS_GPS;
      }
      return;
    }
    const int prn = to_int(field_number(line, size, 0, 2));
    r.start = 3;
    if (file_system == LUMO_SYS_SBS) {
      r.system = LUMO_SYS_SBS;
      r.sat = LUMO_satno(LUMO_SYS_SBS, prn + kPrnOffset);
    } else if (file_system == LUMO_SYS_GLO) {
      r.system = LUMO_SYS_GLO;
      r.sat = LUMO_satno(LUMO_SYS_GLO, prn);
    } else if (prn >= kQzssPrnLow && prn <= kQzssPrnHigh) {
      r.system = LUMO_SYS_QZS;
      r.sat = LUMO_satno(LUMO_SYS_QZS, prn + kPrnOffset);
    } else {
      r.system = LUMO_SYS_GPS;
      r.sat = LUMO_satno(LUMO_SYS_GPS, prn);
    }
  }

  void read_values(const char* line, int size, int first, int count, Record& r) const {
    for (int j = 0; j < count; ++j) {
      const int column = first + kNavValueWidth * j;
      if (field_cut(size, column, kNavValueWidth)) r.cut = true;
      r.data[r.n++] = field_number(line, size, column, kNavValueWidth);
    }
  }

  // Reads one record: its kind when complete and decodable, -2 when it was dropped, -1 at the end of the file.
  int readrnxnavb(Record& r, LUMO_EPH_S& eph, LUMO_GEPH_S& geph, LUMO_SEPH_S& seph) {
    bool started = false;
    bool unreadable = false;  // in a run of lines that start no record: one dropped record
    while (lines.next()) {
      const char* line = lines.text();
      const int size = lines.size();
      if (!started) {
        r = Record{};
        identify(line, size, r);
        const EpochField toc = epoch_field(line, r.start, kNavValueWidth, &r.toc);
        if (toc != EpochField::kTime) LUMO_trace(2, "rinex nav toc error: %23.23s\n", line);
        if (toc == EpochField::kUnreadable) {
          if (!unreadable && std::strspn(line, " ") < static_cast<size_t>(size)) ++report.dropped_records;
          unreadable = true;
          continue;
        }
        r.impossible_toc = toc == EpochField::kImpossible;
        if (field_cut(size, r.start, kNavValueWidth)) r.cut = true;
        read_values(line, size, r.start + kNavValueWidth, kFirstLineValues, r);
        started = true;
        continue;
      }
      read_values(line, size, r.start, kValuesPerLine, r);
      const bool short_record = r.system == LUMO_SYS_GLO || r.system == LUMO_SYS_SBS;
      if (r.n < (short_record ? kShortRecordValues : kLongRecordValues)) continue;
      if (!(r.system & systems)) return -2;
      if (r.impossible_toc) {
        ++report.impossible_dates;
        return -2;
      }
      if (r.cut) {
        ++report.dropped_records;
        return -2;
      }
      const int kind = r.system == LUMO_SYS_GLO   ? decode_geph(r, geph)
                       : r.system == LUMO_SYS_SBS ? decode_seph(r, seph)
                                                  : decode_eph(r, eph);
      if (kind < 0) ++report.dropped_records;
      return kind < 0 ? -2 : kind;
    }
    if (started) ++report.dropped_records;  // cut short by the end of the file
    return -1;
  }

  static int decode_eph(const Record& r, LUMO_EPH_S& eph);
  int decode_geph(const Record& r, LUMO_GEPH_S& geph) const;
  static int decode_seph(const Record& r, LUMO_SEPH_S& seph);
};

int NavReader::decode_eph(const Record& r, LUMO_EPH_S& eph) {
  const double* d = r.data;
  const int system = r.sat ? LUMO_satsys(r.sat, nullptr) : 0;
  const int broadcast = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_QZS | LUMO_SYS_BDS | LUMO_SYS_IRN;
  if (!r.sat || !(system & broadcast)) {
    LUMO_trace(2, "ephemeris error: invalid satellite sat=%2d\n", r.sat);
    return -1;
  }
  std::memset(&eph, 0, sizeof(eph));
  eph.sat = r.sat;
  eph.toc = r.toc;
  eph.f0 = d[0];
  eph.f1 = d[1];
  eph.f2 = d[2];
  eph.A = d[10] * d[10];
  eph.e = d[8];
  eph.i0 = d[15];
  eph.OMG0 = d[13];
  eph.omg = d[17];
  eph.M0 = d[6];
  eph.deln = d[5];
  eph.OMGd = d[18];
  eph.idot = d[19];
  eph.crc = d[16];
  eph.crs = d[4];
  eph.cuc = d[7];
  eph.cus = d[9];
  eph.cic = d[12];
  eph.cis = d[14];
  eph.toes = d[11];
  eph.week = to_int(d[21]);
  eph.iode = to_int(d[3]);
  eph.svh = to_int(d[24]);
  eph.tgd[0] = d[25];

  if (system == LUMO_SYS_BDS) {
    eph.toc = LUMO_bdt2gpst(r.toc);
    eph.iodc = to_int(d[28]);
    eph.toe = move_within(LUMO_bdt2gpst(LUMO_bdt2time(eph.week, d[11])), r.toc, kWeek);
    eph.ttr = move_within(LUMO_bdt2gpst(LUMO_bdt2time(eph.week, d[27])), r.toc, kWeek);
    eph.sva = ura_to_index(d[23]);
    eph.tgd[1] = d[26];
  } else {
    eph.toe = move_within(LUMO_gpst2time(eph.week, d[11]), r.toc, kWeek);
    eph.ttr = move_within(LUMO_gpst2time(eph.week, d[27]), r.toc, kWeek);
    if (system == LUMO_SYS_GAL) {
      eph.code = to_int(d[20]);
      eph.sva = sisa_to_index(d[23]);
      eph.tgd[1] = d[26];
    } else {
      eph.sva = ura_to_index(d[23]);
    }
    if (system == LUMO_SYS_GPS || system == LUMO_SYS_QZS) {
      eph.iodc = to_int(d[26]);
      eph.code = to_int(d[20]);
      eph.flag = to_int(d[22]);
      eph.fit = system == LUMO_SYS_GPS ? d[28] : d[28] == 0.0 ? 1.0 : 2.0;
    }
  }
  if (eph.iode < 0 || eph.iode > kMaxIssue) {
    LUMO_trace(2, "rinex nav invalid: sat=%2d iode=%d\n", eph.sat, eph.iode);
  }
  if (eph.iodc < 0 || eph.iodc > kMaxIssue) {
    LUMO_trace(2, "rinex nav invalid: sat=%2d iodc=%d\n", eph.sat, eph.iodc);
  }
  return kBroadcast;
}

int NavReader::decode_geph(const Record& r, LUMO_GEPH_S& geph) const {
  const double* d = r.data;
  if (!r.sat || LUMO_satsys(r.sat, nullptr) != LUMO_SYS_GLO) {
    LUMO_trace(2, "glonass ephemeris error: invalid satellite sat=%2d\n", r.sat);
    return -1;
  }
  int week = 0;
  const double tow = LUMO_time2gpst(r.toc, &week);
  const LUMO_TIME_S toc = LUMO_gpst2time(week, std::floor((tow + kQuarterHour / 2) / kQuarterHour) * kQuarterHour);
  const double day_of_week = std::floor(tow / kNavDay);
  const double tod = version <= kNavLastVersion2 ? d[2] : std::fmod(d[2], kNavDay);
  const LUMO_TIME_S tof = move_within(LUMO_gpst2time(week, tod + day_of_week * kNavDay), toc, kNavDay);

  std::memset(&geph, 0, sizeof(geph));
  geph.sat = r.sat;
  geph.toe = LUMO_utc2gpst(toc);
  geph.tof = LUMO_utc2gpst(tof);
  geph.iode = to_int(std::fmod(tow + kMoscowOffset, kNavDay) / kQuarterHour + 0.5);
  geph.taun = -d[0];  // the file writes -taun
  geph.gamn = d[1];
  read_motion(d, geph.pos, geph.vel, geph.acc);
  geph.svh = to_int(d[6]);
  geph.frq = to_int(d[10]);
  if (geph.frq > kChannelSigned) geph.frq -= kChannelWrap;
  geph.age = to_int(d[14]);
  if (geph.frq < kNavMinChannel || geph.frq > kNavMaxChannel) {
    LUMO_trace(2, "rinex gnav invalid freq: sat=%2d fn=%d\n", geph.sat, geph.frq);
  }
  return kGlonass;
}

int NavReader::decode_seph(const Record& r, LUMO_SEPH_S& seph) {
  const double* d = r.data;
  if (!r.sat || LUMO_satsys(r.sat, nullptr) != LUMO_SYS_SBS) {
    LUMO_trace(2, "geo ephemeris error: invalid satellite sat=%2d\n", r.sat);
    return -1;
  }
  int week = 0;
  LUMO_time2gpst(r.toc, &week);
  std::memset(&seph, 0, sizeof(seph));
  seph.sat = r.sat;
  seph.t0 = r.toc;
  seph.tof = move_within(LUMO_gpst2time(week, d[2]), r.toc, kWeek);
  seph.af0 = d[0];
  seph.af1 = d[1];
  read_motion(d, seph.pos, seph.vel, seph.acc);
  seph.svh = to_int(d[6]);
  seph.sva = ura_to_index(d[10]);
  return kSbas;
}

// Appends to a growing array of the navigation record; on failure empties it.
template <typename T>
bool append(T*& array, int& n, int& nmax, const T& item, const char* error) {
  if (!make_room(array, n, nmax, nmax + kNavGrowth)) {
    LUMO_trace(1, error, n);
    return false;
  }
  array[n++] = item;
  return true;
}

}  // namespace

int ura_to_index(double value) {
  int i = 0;
  while (i < rtkcore::kUraIndices && !(rtkcore::kUraMetres[i] >= value)) ++i;
  return i;
}

int sisa_to_index(double value) {
  if (!(value >= 0.0 && value <= kSisaMaxMetres)) return kSisaNone;
  for (const rtkcore::SisaRange& range : rtkcore::kSisaRanges) {
    const double top = range.base + range.step * (range.last_index - range.first_index + 1);
    if (value <= top) return range.first_index + static_cast<int>((value - range.base) / range.step);
  }
  return kSisaNone;
}

int readrnxnav(LineReader& lines, const char* opt, double version, int system, LUMO_NAV_S* nav, FileReport& report) {
  if (!nav) return 0;
  NavReader reader{lines, version, system, selected_systems(opt), report};
  Record r;
  LUMO_EPH_S eph;
  LUMO_GEPH_S geph;
  LUMO_SEPH_S seph;
  for (int kind; (kind = reader.readrnxnavb(r, eph, geph, seph)) != -1;) {
    bool ok = true;
    if (kind == kBroadcast) ok = append(nav->eph, nav->n, nav->nmax, eph, "decode_eph malloc error: n=%d\n");
    if (kind == kGlonass) ok = append(nav->geph, nav->ng, nav->ngmax, geph, "decode_geph malloc error: n=%d\n");
    if (kind == kSbas) ok = append(nav->seph, nav->ns, nav->nsmax, seph, "decode_seph malloc error: n=%d\n");
    if (!ok) return 0;
  }
  return nav->n > 0 || nav->ng > 0 || nav->ns > 0;
}

}  // namespace lumo::rinex
