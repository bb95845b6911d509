// Lines of solution text other than NMEA sentences: "$POS" status lines, reference-position comments and
// position lines in the latitude/longitude/height, ECEF, east/north/up baseline and position-list formats,
// their time as calendar text or as GPS week and seconds. A line holding a number that is not finite decodes to
// nothing (scan_number).
#include "calendar.hpp"
#include "engine_handover.hpp"
#include "printable.hpp"
#include "solution_text.hpp"

#include "rtkcore/text.hpp"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr int kMaxNumbers = 64;
constexpr int kStatusLineMin = 7;
constexpr const char* kStatusKeywords[] = {"POS", "VELACC", "CLK", "ION", "TROP", "HWBIAS", "TRPG", "AMB", "SAT"};
constexpr int kPosValuesMin = 6;
constexpr int kPosValuesMax = 9;
constexpr int kMaxStatus = LUMO_SOLQ_DR;
constexpr int kMaxWeek = 3000;
constexpr double kPositionListShift = -43200.0;  // the position list's calendar times are half a day ahead
constexpr int kCenturyPivot = 80;                // two-digit years below it are 20yy, from it 19yy
constexpr int kTwoDigitYears = 100;
constexpr int kDmsNumbers = 7;

// Numbers of a text, read one after the other.
class Numbers {
 public:
  double operator[](int i) const { return values_[i]; }
  int count() const { return count_; }
  // Whether n more numbers are left to read with next().
  bool has(int n) const { return next_ + n <= count_; }
  double next() { return values_[next_++]; }

  // Every non-empty piece of text between occurrences of sep, at most 64; false when a piece is not a finite
  // number.
  bool split(const char* text, const char* sep, int sep_length) {
    const char* const end = text + std::strlen(text);
    for (const char* p = text; count_ < kMaxNumbers;) {
      const char* cut = sep_length == 1 ? std::strchr(p, sep[0]) : std::strstr(p, sep);
      if (!add(p, cut ? cut : end)) return false;
      if (!cut) break;
      p = cut + sep_length;
    }
    return true;
  }

 private:
  bool add(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == end) return true;
    double value = 0.0;
    bool spoiled = false;
    const char* stop = scan_number(p, end, &value, spoiled);
    if (!stop || spoiled) return false;
    while (stop < end && std::isspace(static_cast<unsigned char>(*stop))) ++stop;
    if (stop != end) return false;
    values_[count_++] = value;
    return true;
  }

  double values_[kMaxNumbers];
  int count_ = 0;
  int next_ = 0;
};

// A whole number within the range of int truncated, else 0.
int truncated(double value) { return value > INT_MIN && value < INT_MAX ? static_cast<int>(value) : 0; }

uint8_t status_of(double value) {
  const int status = truncated(value);
  return static_cast<uint8_t>(status >= 0 && status <= kMaxStatus ? status : LUMO_SOLQ_NONE);
}

// Covariance from the signed root the writers give, negative for a negative one.
double signed_square(double root) { return root < 0.0 ? -root * root : root * root; }

// Variance of a standard deviation; false for a negative deviation, which no writer gives (a deviation is a
// root), so it is never read as a negative variance.
bool variance_of(double sd, double* variance) {
  *variance = sd * sd;
  return sd >= 0.0;
}

// Variances of the next three standard deviations; false when one is negative.
bool variances(Numbers& v, double* variance) {
  bool valid = true;
  for (int i = 0; i < 3; ++i) valid = variance_of(v.next(), &variance[i]) && valid;
  return valid;
}

// The xx, yy, zz, xy, yz, zx terms of a symmetric 3 x 3 matrix.
void store_terms(const double* P, float* terms) {
  terms[0] = static_cast<float>(P[0]);
  terms[1] = static_cast<float>(P[4]);
  terms[2] = static_cast<float>(P[8]);
  terms[3] = static_cast<float>(P[1]);
  terms[4] = static_cast<float>(P[5]);
  terms[5] = static_cast<float>(P[2]);
}

// Local deviations north, east, up (and optionally the en, eu, nu terms) rotated to ECEF covariance terms; false
// for a negative deviation, which refuses the line.
bool local_covariance(Numbers& v, const double* pos, float* terms) {
  if (!v.has(3)) return true;
  double nn_ee_uu[3];
  if (!variances(v, nn_ee_uu)) return false;
  double Q[9] = {};
  Q[4] = nn_ee_uu[0];
  Q[0] = nn_ee_uu[1];
  Q[8] = nn_ee_uu[2];
  if (v.has(3)) {
    Q[1] = Q[3] = signed_square(v.next());
    Q[2] = Q[6] = signed_square(v.next());
    Q[5] = Q[7] = signed_square(v.next());
  }
  double P[9];
  LUMO_covecef(pos, Q, P);
  store_terms(P, terms);
  return true;
}

// Three deviations as the first three terms and, when present, three covariance terms as the last three; false
// for a negative deviation.
bool direct_covariance(Numbers& v, float* terms) {
  if (!v.has(3)) return true;
  double variance[3];
  if (!variances(v, variance)) return false;
  for (int i = 0; i < 3; ++i) terms[i] = static_cast<float>(variance[i]);
  if (!v.has(3)) return true;
  for (int i = 3; i < 6; ++i) terms[i] = static_cast<float>(signed_square(v.next()));
  return true;
}

void status_and_satellites(Numbers& v, LUMO_SOL_S* sol) {
  if (v.has(1)) sol->status = status_of(v.next());
  if (v.has(1)) sol->sat_count = static_cast<uint8_t>(truncated(v.next()));
}

void age_and_ratio(Numbers& v, LUMO_SOL_S* sol) {
  if (v.has(1)) sol->age = static_cast<float>(v.next());
  if (v.has(1)) sol->ratio = static_cast<float>(v.next());
}

int decode_llh(Numbers& v, const LUMO_SOLOPT_S& opt, LUMO_SOL_S* sol) {
  double pos[3];
  if (opt.deg_format) {
    if (!v.has(kDmsNumbers)) return kDecodedNothing;
    double lat[3], lon[3];
    for (double& x : lat) x = v.next();
    for (double& x : lon) x = v.next();
    pos[0] = LUMO_dms2deg(lat) * rtkcore::kDeg;
    pos[1] = LUMO_dms2deg(lon) * rtkcore::kDeg;
  } else {
    if (!v.has(3)) return kDecodedNothing;
    pos[0] = v.next() * rtkcore::kDeg;
    pos[1] = v.next() * rtkcore::kDeg;
  }
  pos[2] = v.next();
  LUMO_pos2ecef(pos, sol->pos_vel);
  status_and_satellites(v, sol);
  if (!local_covariance(v, pos, sol->pos_cov)) return kDecodedNothing;
  age_and_ratio(v, sol);
  if (v.has(3)) {
    double enu[3];
    enu[1] = v.next();
    enu[0] = v.next();
    enu[2] = v.next();
    LUMO_enu2ecef(pos, enu, sol->pos_vel + 3);
  }
  if (!local_covariance(v, pos, sol->vel_cov)) return kDecodedNothing;
  sol->type = 0;
  return kDecodedSolution;
}

// ECEF (type 0, with the velocity columns) or east/north/up baseline (type 1) lines: three values, status and
// satellites, deviations and covariance terms as they stand, age and ratio.
enum class Frame { kEcef, kBaseline };
int decode_cartesian(Numbers& v, Frame frame, LUMO_SOL_S* sol) {
  if (!v.has(3)) return kDecodedNothing;
  for (int i = 0; i < 3; ++i) sol->pos_vel[i] = v.next();
  status_and_satellites(v, sol);
  if (!direct_covariance(v, sol->pos_cov)) return kDecodedNothing;
  age_and_ratio(v, sol);
  sol->type = frame == Frame::kBaseline ? 1 : 0;
  if (frame == Frame::kBaseline) return kDecodedSolution;
  if (v.has(3)) {
    for (int i = 3; i < 6; ++i) sol->pos_vel[i] = v.next();
  }
  return direct_covariance(v, sol->vel_cov) ? kDecodedSolution : kDecodedNothing;
}

int decode_position_list(Numbers& v, LUMO_SOL_S* sol) {
  if (!v.has(3)) return kDecodedNothing;
  for (int i = 0; i < 3; ++i) sol->pos_vel[i] = v.next();
  sol->status = LUMO_SOLQ_FIX;
  sol->type = 0;
  return kDecodedSolution;
}

// Reads numbers and literal characters in the manner of a scan format: a blank in the pattern skips any white
// space, 'n' reads a number (white space before it skipped), any other character must match. Returns the
// numbers read before the first mismatch.
int scan(const char* text, const char* pattern, double* values, const char** stop) {
  const char* p = text;
  const char* const end = text + std::strlen(text);
  int n = 0;
  for (const char* f = pattern; *f; ++f) {
    if (*f == ' ') {
      while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    } else if (*f == 'n') {
      const char* after = rtkcore::scan_double(p, end, &values[n]);
      if (!after) break;
      p = after;
      ++n;
    } else if (*p == *f) {
      ++p;
    } else {
      break;
    }
  }
  *stop = p;
  return n;
}

constexpr int kCalendarNumbers = 6;

// The text after a calendar time: past the second ':', the digits and points of the seconds and a separator.
const char* after_calendar(const char* line, int sep_length) {
  const char* p = std::strchr(line, ':');
  if (p) p = std::strchr(p + 1, ':');
  if (!p) return line + std::strlen(line);
  for (++p; std::isdigit(static_cast<unsigned char>(*p)) || *p == '.';) ++p;
  for (int i = 0; i < sep_length && *p; ++i) ++p;
  return p;
}

// A time read in the options' time system as GPS time.
LUMO_TIME_S to_gps_time(LUMO_TIME_S t, int time_system) {
  if (time_system == kSolutionJst) t = LUMO_timeadd(t, -kJstAheadOfUtc);
  return time_system == kSolutionUtc || time_system == kSolutionJst ? LUMO_utc2gpst(t) : t;
}

bool calendar_time(double* ep, double shift, int time_system, LUMO_TIME_S* time) {
  if (ep[0] < kTwoDigitYears) ep[0] += ep[0] < kCenturyPivot ? 2000.0 : 1900.0;
  LUMO_TIME_S t;
  if (!epoch_time(ep, LeapSeconds::kInserted, &t)) return false;
  *time = to_gps_time(LUMO_timeadd(t, shift), time_system);
  return true;
}

// Week and seconds from the first two pieces that hold a number, in the options' time system as the writer
// gives them; the rest follows the second of them.
bool week_time(const char* line, const Separator& sep, int time_system, LUMO_TIME_S* time, const char** rest) {
  double values[2];
  int n = 0;
  bool spoiled = false;
  const char* p = line;
  const char* const end = line + std::strlen(line);
  while (n < 2) {
    const char* cut = std::strstr(p, sep.text);
    const char* const piece_end = cut ? cut : end;
    if (scan_number(p, piece_end, &values[n], spoiled)) ++n;
    if (!cut) {
      p = end;
      break;
    }
    p = cut + sep.length;
  }
  if (n < 2 || spoiled) return false;
  if (values[0] < 0 || values[0] > kMaxWeek || values[1] < 0.0 || values[1] >= kGpsWeekSeconds) return false;
  *time = to_gps_time(LUMO_gpst2time(static_cast<int>(values[0]), values[1]), time_system);
  *rest = p;
  return true;
}

// The time of a position line into time and the text after it into rest; false when there is none.
bool decode_time(const char* line, const LUMO_SOLOPT_S& opt, const Separator& sep, LUMO_TIME_S* time,
                 const char** rest) {
  if (opt.pos_format == kFormatStatus) {
    *rest = line;
    return true;
  }
  double ep[kCalendarNumbers];
  const char* stop = nullptr;
  if (opt.pos_format == kFormatPositionList) {
    if (scan(line, "n n n n:n:n", ep, &stop) < kCalendarNumbers) return false;
    *rest = after_calendar(line, sep.length);
    return calendar_time(ep, kPositionListShift, 0, time);
  }
  if (scan(line, "n/n/n n:n:n", ep, &stop) == kCalendarNumbers) {
    *rest = after_calendar(line, sep.length);
    return calendar_time(ep, 0.0, opt.time_system, time);
  }
  return week_time(line, sep, opt.time_system, time, rest);
}

int decode_position(const char* line, const LUMO_SOLOPT_S& opt, LUMO_SOL_S* sol) {
  *sol = LUMO_SOL_S{};
  const Separator sep(opt);
  const char* rest = nullptr;
  if (!decode_time(line, opt, sep, &sol->time, &rest)) return kDecodedNothing;
  Numbers v;
  const bool blank_cut = opt.pos_format == kFormatPositionList;
  if (!v.split(rest, blank_cut ? " " : sep.text, blank_cut ? 1 : sep.length)) return kDecodedNothing;
  switch (opt.pos_format) {
    case kFormatLatLonHeight: return decode_llh(v, opt, sol);
    case kFormatEcef: return decode_cartesian(v, Frame::kEcef, sol);
    case kFormatBaseline: return decode_cartesian(v, Frame::kBaseline, sol);
    case kFormatPositionList: return decode_position_list(v, sol);
    default: return kDecodedNothing;
  }
}

// "ref pos" and "slave pos" comments: the reference position after the first ':', taken when it gives a finite
// geodetic position.
void decode_reference(const char* line, const LUMO_SOLOPT_S& opt, double* ref_pos) {
  if (!std::strstr(line, "ref pos") && !std::strstr(line, "slave pos")) return;
  const char* colon = std::strchr(line, ':');
  if (!colon) return;
  const Separator sep(opt);
  Numbers v;
  if (!v.split(colon + 1, sep.text, sep.length) || v.count() < 3) return;
  double ecef[3], pos[3];
  if (opt.pos_format == kFormatEcef) {
    for (int i = 0; i < 3; ++i) ecef[i] = v[i];
  } else if (!opt.deg_format) {
    pos[0] = v[0] * rtkcore::kDeg;
    pos[1] = v[1] * rtkcore::kDeg;
    pos[2] = v[2];
  } else {
    if (v.count() < kDmsNumbers) return;
    const double lat[3] = {v[0], v[1], v[2]}, lon[3] = {v[3], v[4], v[5]};
    pos[0] = LUMO_dms2deg(lat) * rtkcore::kDeg;
    pos[1] = LUMO_dms2deg(lon) * rtkcore::kDeg;
    pos[2] = v[6];
  }
  if (opt.pos_format != kFormatEcef) LUMO_pos2ecef(pos, ecef);
  if (!geodetic_position(ecef, pos)) return;
  for (int i = 0; i < 3; ++i) ref_pos[i] = ecef[i];
}

bool is_status_line(const char* line) {
  if (line[0] != '$' || std::strlen(line) < kStatusLineMin) return false;
  for (const char* keyword : kStatusKeywords) {
    if (std::strncmp(line + 1, keyword, std::strlen(keyword)) == 0) return true;
  }
  return false;
}

bool whole_number(double value) { return value == std::trunc(value) && value > INT_MIN && value < INT_MAX; }

// "$POS,week,seconds,status,x,y,z[,sdx,sdy,sdz]": the values read in order up to the first that is not a number.
int decode_status_position(const char* line, LUMO_SOL_S* sol) {
  static constexpr char kPrefix[] = "$POS,";
  if (std::strncmp(line, kPrefix, sizeof kPrefix - 1) != 0) return kDecodedNothing;
  double v[kPosValuesMax];
  int n = 0;
  bool spoiled = false;
  const char* const end = line + std::strlen(line);
  for (const char* p = line + sizeof kPrefix - 1; n < kPosValuesMax;) {
    const char* cut = std::strchr(p, ',');
    const char* const field_end = cut ? cut : end;
    if (scan_number(p, field_end, &v[n], spoiled) != field_end) break;
    if (spoiled) return kDecodedNothing;
    ++n;
    if (!cut) break;
    p = cut + 1;
  }
  if (n < kPosValuesMin || !whole_number(v[0]) || !whole_number(v[2])) return kDecodedNothing;
  const uint8_t status = status_of(v[2]);
  if (v[0] <= 0 || !(LUMO_norm(v + 3, 3) > 0.0) || status == LUMO_SOLQ_NONE) return kDecodedNothing;
  *sol = LUMO_SOL_S{};
  sol->time = LUMO_gpst2time(static_cast<int>(v[0]), v[1]);
  for (int i = 0; i < 3; ++i) sol->pos_vel[i] = v[3 + i];
  // A negative value is no deviation and leaves its variance 0 (unknown), but not the line: the relative
  // engine's status lines hold the fixed position in these places, often negative.
  for (int i = 0; kPosValuesMin + i < n; ++i) {
    double variance;
    if (variance_of(v[kPosValuesMin + i], &variance)) sol->pos_cov[i] = static_cast<float>(variance);
  }
  sol->status = status;
  return kDecodedSolution;
}

}  // namespace

int decode_solution_line(char* line, const LUMO_SOLOPT_S* opt, LUMO_SOL_S* sol, double* ref_pos) {
  const LUMO_SOLOPT_S& o = options_or_default(opt);
  if (is_status_line(line)) return decode_status_position(line, sol);
  if (line[0] == '%') {
    decode_reference(line, o, ref_pos);
    return kDecodedNothing;
  }
  return decode_position(line, o, sol);
}

}  // namespace lumo::engine
