// Solutions as lines of text in the column formats (latitude/longitude/height, ECEF, east/north/up baseline,
// NMEA), the header that names the columns, and the NMEA satellite sentences of the solution output. A solution
// without a position to write, or with a number its line would print that is not finite, writes no line
// (printable.hpp), as one without a solution.
#include "bounded_text.hpp"
#include "solution_text.hpp"
#include "status_lines.hpp"

#include <cmath>
#include <cstdio>

namespace lumo::engine {
namespace {

constexpr int kMaxDecimals = 20;
constexpr int kDmsDecimals = 5;
constexpr int kWeekWidthWhole = 6;        // seconds of week without decimals
constexpr int kWeekWidthBesidesDecimals = 7;
constexpr int kCalendarTitleWidth = 16;   // the time title's width besides the decimals and one
constexpr int kWeekTitleWidth = 8;

static_assert(LUMO_SOLTEXT_MAX <= LUMO_SOLFILE_BUFFER && LUMO_SOLHEAD_MAX <= LUMO_SOLFILE_BUFFER &&
                  LUMO_SOLEX_MAX <= LUMO_SOLFILE_BUFFER,
              "the file variants' buffer holds every writer's worst case");
static_assert(2 * (LUMO_NMEA_MAXLEN - 1) < LUMO_SOLTEXT_MAX, "an RMC and a GGA sentence fit a solution line");

int clamped_decimals(int decimals) { return decimals < 0 ? 0 : decimals > kMaxDecimals ? kMaxDecimals : decimals; }

// Root of a covariance term with the term's sign; 0 for one that is not a number.
double signed_root(double value) {
  if (value >= 0.0) return std::sqrt(value);
  return value < 0.0 ? -std::sqrt(-value) : 0.0;
}

// The symmetric 3 x 3 matrix of covariance terms xx, yy, zz, xy, yz, zx.
void matrix_of(const float* terms, double* P) {
  P[0] = terms[0];
  P[4] = terms[1];
  P[8] = terms[2];
  P[1] = P[3] = terms[3];
  P[5] = P[7] = terms[4];
  P[2] = P[6] = terms[5];
}

// Local east/north/up covariance at pos of the covariance terms.
struct LocalCovariance {
  double ee, nn, uu, en, eu, nu;
};
LocalCovariance local_covariance(const double* pos, const float* terms) {
  double P[9], Q[9];
  matrix_of(terms, P);
  LUMO_covenu(pos, P, Q);
  return {Q[0], Q[4], Q[8], Q[1], Q[2], Q[5]};
}

double largest_deviation(const LUMO_SOL_S& sol) {
  double largest = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (sol.pos_cov[i] > largest) largest = sol.pos_cov[i];
  }
  return std_of(largest);
}

bool suppressed(const LUMO_SOL_S& sol, const LUMO_SOLOPT_S& opt) {
  return opt.max_sol_std > 0.0 && largest_deviation(sol) > opt.max_sol_std;
}

bool nmea_due(const LUMO_SOL_S& sol, double interval) {
  return interval >= 0.0 && LUMO_screent(sol.time, {}, {}, interval);
}

// The solution time as calendar text or as week and seconds of week, in the options' time system.
void time_text(BoundedText& out, LUMO_TIME_S time, const LUMO_SOLOPT_S& opt, const Separator& sep) {
  if (opt.time_system == kSolutionUtc || opt.time_system == kSolutionJst) time = LUMO_gpst2utc(time);
  if (opt.time_system == kSolutionJst) time = LUMO_timeadd(time, kJstAheadOfUtc);
  const int decimals = clamped_decimals(opt.time_decimals);
  if (opt.time_format) {
    char text[LUMO_TIME_STR_SIZE];
    LUMO_time2str(time, text, decimals);
    out.add("%s", text);
    return;
  }
  int week = 0;
  double seconds = LUMO_time2gpst(time, &week);
  if (kGpsWeekSeconds - seconds < 0.5 / std::pow(10.0, decimals)) {
    ++week;
    seconds = 0.0;
  }
  out.add("%4d%.16s%*.*f", week, sep.text, decimals == 0 ? kWeekWidthWhole : decimals + kWeekWidthBesidesDecimals,
          decimals, seconds);
}

// Status and satellites, the deviations of three variances, the signed roots of three covariances, age and
// ratio.
void common_columns(BoundedText& out, const LUMO_SOL_S& sol, const double* variances, const double* covariances,
                    const char* s) {
  out.column(s, sol.status, 3);
  out.column(s, sol.sat_count, 3);
  for (int i = 0; i < 3; ++i) out.column(s, std_of(variances[i]), 8, 4);
  for (int i = 0; i < 3; ++i) out.column(s, signed_root(covariances[i]), 8, 4);
  out.column(s, sol.age, 6, 2);
  out.column(s, sol.ratio, 6, 1);
}

// Three velocities, the deviations of three variances and the signed roots of three covariances.
void velocity_columns(BoundedText& out, const double* velocity, const double* variances, const double* covariances,
                      const char* s) {
  for (int i = 0; i < 3; ++i) out.column(s, velocity[i], 10, 5);
  out.column(s, std_of(variances[0]), 9, 5);
  for (int i = 1; i < 3; ++i) out.column(s, std_of(variances[i]), 8, 5);
  for (int i = 0; i < 3; ++i) out.column(s, signed_root(covariances[i]), 8, 5);
}

void position_columns(BoundedText& out, const LUMO_SOL_S& sol, const double* pos, const LUMO_SOLOPT_S& opt,
                      const char* s) {
  const LocalCovariance q = local_covariance(pos, sol.pos_cov);
  if (opt.deg_format) {
    for (const double angle : {pos[0], pos[1]}) {
      double dms[3];
      LUMO_deg2dms(angle * kDegreesPerRadian, dms, kDmsDecimals);
      out.column(s, dms[0], 4, 0);
      out.column(s, dms[1], 2, 0, true);
      out.column(s, dms[2], 8, kDmsDecimals, true);
    }
  } else {
    out.column(s, pos[0] * kDegreesPerRadian, 14, 9);
    out.column(s, pos[1] * kDegreesPerRadian, 14, 9);
  }
  out.column(s, opt.height == 1 ? pos[2] - LUMO_geoidh(pos) : pos[2], 10, 4);
  const double sd[3] = {q.nn, q.ee, q.uu}, cov[3] = {q.en, q.eu, q.nu};
  common_columns(out, sol, sd, cov, s);
  if (!opt.out_vel) return;
  double vel[3];
  LUMO_ecef2enu(pos, sol.pos_vel + 3, vel);
  const LocalCovariance v = local_covariance(pos, sol.vel_cov);
  const double velocity[3] = {vel[1], vel[0], vel[2]}, vsd[3] = {v.nn, v.ee, v.uu}, vcov[3] = {v.en, v.eu, v.nu};
  velocity_columns(out, velocity, vsd, vcov, s);
}

// Columns of three values, status and satellites, three deviations and three covariances, age and ratio.
void triple_columns(BoundedText& out, const double* xyz, const LUMO_SOL_S& sol, const double* sd, const double* cov,
                    const char* s) {
  for (int i = 0; i < 3; ++i) out.column(s, xyz[i], 14, 4);
  common_columns(out, sol, sd, cov, s);
}

void ecef_columns(BoundedText& out, const LUMO_SOL_S& sol, const LUMO_SOLOPT_S& opt, const char* s) {
  const float* c = sol.pos_cov;
  const double sd[3] = {c[0], c[1], c[2]}, cov[3] = {c[3], c[4], c[5]};
  triple_columns(out, sol.pos_vel, sol, sd, cov, s);
  if (!opt.out_vel) return;
  const float* v = sol.vel_cov;
  const double vsd[3] = {v[0], v[1], v[2]}, vcov[3] = {v[3], v[4], v[5]};
  velocity_columns(out, sol.pos_vel + 3, vsd, vcov, s);
}

// The baseline from rb, whose geodetic position is pos.
void baseline_columns(BoundedText& out, const LUMO_SOL_S& sol, const double* rb, const double* pos, const char* s) {
  double baseline[3], enu[3];
  for (int i = 0; i < 3; ++i) baseline[i] = sol.pos_vel[i] - rb[i];
  LUMO_ecef2enu(pos, baseline, enu);
  const LocalCovariance q = local_covariance(pos, sol.pos_cov);
  const double sd[3] = {q.ee, q.nn, q.uu}, cov[3] = {q.en, q.nu, q.eu};
  triple_columns(out, enu, sol, sd, cov, s);
}

// A reference position a baseline can be taken from, its geodetic position into base_pos: a zero one is the mark
// of none, and one without a geodetic position is none either.
bool usable_base(const double* rb, double* base_pos) {
  return rb && LUMO_norm(rb, 3) > 0.0 && geodetic_position(rb, base_pos);
}

int solution_text(char* buff, const LUMO_SOL_S& sol, const double* rb, const LUMO_SOLOPT_S& opt) {
  buff[0] = '\0';
  if (suppressed(sol, opt)) return 0;
  if (opt.pos_format == kFormatNmea && !nmea_due(sol, opt.nmea_interval[0])) return 0;
  double pos[3], base_pos[3];
  if (!writable_position(sol, pos)) return 0;
  if (opt.pos_format == kFormatBaseline && !usable_base(rb, base_pos)) return 0;
  if (opt.pos_format == kFormatNmea) return nmea_solution(buff, sol);
  if (opt.pos_format < kFormatLatLonHeight || opt.pos_format > kFormatBaseline) return 0;
  const Separator sep(opt);
  BoundedText out(buff, LUMO_SOLTEXT_MAX);
  time_text(out, sol.time, opt, sep);
  switch (opt.pos_format) {
    case kFormatLatLonHeight: position_columns(out, sol, pos, opt, sep.text); break;
    case kFormatEcef: ecef_columns(out, sol, opt, sep.text); break;
    default: baseline_columns(out, sol, rb, base_pos, sep.text); break;
  }
  out.add("\r\n");
  if (out.finite()) return out.length();
  buff[0] = '\0';
  return 0;
}

// Thirteen column titles after the time title: two values of the given width and a third of its own, then
// the common columns.
void titles(BoundedText& out, const char* const* t, int width, int third_width, const char* s) {
  out.add("%*s%s%*s%s%*s%s%3s%s%3s%s%8s%s%8s%s%8s%s%8s%s%8s%s%8s%s%6s%s%6s", width, t[0], s, width, t[1], s,
          third_width, t[2], s, t[3], s, t[4], s, t[5], s, t[6], s, t[7], s, t[8], s, t[9], s, t[10], s, t[11], s,
          t[12]);
}

void velocity_titles(BoundedText& out, const char* const* t, const char* s) {
  out.add("%s%10s%s%10s%s%10s%s%9s%s%8s%s%8s%s%8s%s%8s%s%8s", s, t[0], s, t[1], s, t[2], s, t[3], s, t[4], s, t[5], s,
          t[6], s, t[7], s, t[8]);
}

constexpr const char* kLlhTitles[] = {"latitude(deg)", "longitude(deg)", "height(m)", "Q", "ns", "sdn(m)", "sde(m)",
                                      "sdu(m)", "sdne(m)", "sdeu(m)", "sdun(m)", "age(s)", "ratio"};
constexpr const char* kDmsTitles[] = {"latitude(d'\")", "longitude(d'\")", "height(m)", "Q", "ns", "sdn(m)", "sde(m)",
                                      "sdu(m)", "sdne(m)", "sdeu(m)", "sdun(m)", "age(s)", "ratio"};
constexpr const char* kEcefTitles[] = {"x-ecef(m)", "y-ecef(m)", "z-ecef(m)", "Q", "ns", "sdx(m)", "sdy(m)",
                                       "sdz(m)", "sdxy(m)", "sdyz(m)", "sdzx(m)", "age(s)", "ratio"};
constexpr const char* kBaselineTitles[] = {"e-baseline(m)", "n-baseline(m)", "u-baseline(m)", "Q", "ns", "sde(m)",
                                           "sdn(m)", "sdu(m)", "sden(m)", "sdnu(m)", "sdue(m)", "age(s)", "ratio"};
constexpr const char* kLocalVelocityTitles[] = {"vn(m/s)", "ve(m/s)", "vu(m/s)", "sdvn", "sdve", "sdvu",
                                                "sdvne", "sdveu", "sdvun"};
constexpr const char* kEcefVelocityTitles[] = {"vx(m/s)", "vy(m/s)", "vz(m/s)", "sdvx", "sdvy", "sdvz",
                                               "sdvxy", "sdvyz", "sdvzx"};
constexpr const char* kTimeSystemNames[] = {"GPST", "UTC ", "JST "};
constexpr int kValueWidth = 14;
constexpr int kDmsWidth = 16;
constexpr int kHeightWidth = 10;

int header_text(char* buff, const LUMO_SOLOPT_S& opt) {
  buff[0] = '\0';
  if (opt.pos_format < kFormatLatLonHeight || opt.pos_format > kFormatBaseline) return 0;
  const Separator sep(opt);
  const char* s = sep.text;
  BoundedText out(buff, LUMO_SOLHEAD_MAX);
  if (opt.out_head) {
    out.add("%s (", kCommentMark);
    if (opt.pos_format == kFormatEcef) {
      out.add("x/y/z-ecef=WGS84");
    } else if (opt.pos_format == kFormatBaseline) {
      out.add("e/n/u-baseline=WGS84");
    } else {
      out.add("lat/lon/height=%s/%s", opt.datum == 1 ? "Tokyo" : "WGS84", opt.height == 1 ? "geodetic" : "ellipsoidal");
    }
    out.add(",%s,%s)\r\n", "Q=1:fix,2:float,3:sbas,4:dgps,5:single,6:ppp", "ns=# of satellites");
  }
  const bool known_system = opt.time_system >= kSolutionGpst && opt.time_system <= kSolutionJst;
  const int width = (opt.time_format ? kCalendarTitleWidth : kWeekTitleWidth) + clamped_decimals(opt.time_decimals) + 1;
  out.add("%s  %-*s%s", kCommentMark, width, kTimeSystemNames[known_system ? opt.time_system : kSolutionGpst], s);
  if (opt.pos_format == kFormatLatLonHeight) {
    titles(out, opt.deg_format ? kDmsTitles : kLlhTitles, opt.deg_format ? kDmsWidth : kValueWidth, kHeightWidth, s);
    if (opt.out_vel) velocity_titles(out, kLocalVelocityTitles, s);
  } else if (opt.pos_format == kFormatEcef) {
    titles(out, kEcefTitles, kValueWidth, kValueWidth, s);
    if (opt.out_vel) velocity_titles(out, kEcefVelocityTitles, s);
  } else {
    titles(out, kBaselineTitles, kValueWidth, kValueWidth, s);
  }
  out.add("\r\n");
  return out.length();
}

int extra_text(char* buff, const LUMO_SOL_S& sol, const LUMO_SSAT_S* ssat, const LUMO_SOLOPT_S& opt) {
  buff[0] = '\0';
  if (suppressed(sol, opt) || opt.pos_format != kFormatNmea || !nmea_due(sol, opt.nmea_interval[1])) return 0;
  const int n = LUMO_outnmea_gsa(buff, &sol, ssat);
  return n + LUMO_outnmea_gsv(buff + n, &sol, ssat);
}

}  // namespace
}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_outsols(char* buff, const LUMO_SOL_S* sol, const double* rb, const LUMO_SOLOPT_S* opt) {
  if (!buff || !sol) return 0;
  return lumo::engine::solution_text(buff, *sol, rb, lumo::engine::options_or_default(opt));
}

LUMO_EXPORT void LUMO_outsol(FILE* fp, const LUMO_SOL_S* sol, const double* rb, const LUMO_SOLOPT_S* opt) {
  if (!fp) return;
  char text[LUMO_SOLFILE_BUFFER];
  lumo::engine::write_text(fp, text, LUMO_outsols(text, sol, rb, opt));
}

LUMO_EXPORT int LUMO_outsolheads(char* buff, const LUMO_SOLOPT_S* opt) {
  if (!buff) return 0;
  return lumo::engine::header_text(buff, lumo::engine::options_or_default(opt));
}

LUMO_EXPORT void LUMO_outsolhead(FILE* fp, const LUMO_SOLOPT_S* opt) {
  if (!fp) return;
  char text[LUMO_SOLFILE_BUFFER];
  lumo::engine::write_text(fp, text, LUMO_outsolheads(text, opt));
}

LUMO_EXPORT int LUMO_outsolexs(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat, const LUMO_SOLOPT_S* opt) {
  if (!buff || !sol || !ssat) return 0;
  return lumo::engine::extra_text(buff, *sol, ssat, lumo::engine::options_or_default(opt));
}

LUMO_EXPORT void LUMO_outsolex(FILE* fp, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat, const LUMO_SOLOPT_S* opt) {
  if (!fp) return;
  char text[LUMO_SOLFILE_BUFFER];
  lumo::engine::write_text(fp, text, LUMO_outsolexs(text, sol, ssat, opt));
}

}  // extern "C"
