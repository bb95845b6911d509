// Solution status output: the state lines of an epoch (position, motion, clocks and the estimated atmosphere
// and hardware-bias states of the relative modes, the PPP lines in the PPP modes), the satellite lines, and the
// process-wide status file with its daily swap.
//
// The file state is process-wide and unprotected: one engine at a time writes status.
#include "engine_handover.hpp"
#include "error_factors.hpp"
#include "filter_states.hpp"
#include "ppp.hpp"
#include "status_lines.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr double kNanoseconds = 1e9;
constexpr double kDaySeconds = 86400.0;
constexpr int kFileBuffer = 8191;        // characters gathered before they go to the file
constexpr int kHardwareBiases = 2;       // GLONASS hardware-bias states of the relative layout

struct StatusFile {
  FILE* file = nullptr;
  char path_template[LUMO_PATH_SIZE] = "";
  LUMO_TIME_S time{};
  int level = 0;
};
StatusFile status_file;

LUMO_TIME_S now() { return LUMO_utc2gpst(LUMO_timeget()); }

// The template expanded at time: its result of LUMO_reppath (-1 when it cannot be expanded).
int expand(const char* path_template, LUMO_TIME_S time, char* path) {
  return LUMO_reppath(path_template, path, time, "", "");
}

FILE* open_for_writing(const char* path) { return std::fopen(path, "we"); }  // close-on-exec

// Lines into a caller's buffer, terminated.
class BufferSink : public StatusSink {
 public:
  explicit BufferSink(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }

 protected:
  void put(const char* text, int length) override {
    std::memcpy(buffer_ + written(), text, static_cast<size_t>(length) + 1);
  }

 private:
  char* buffer_;
};

// Lines gathered for the file and written whenever the next one would not fit.
class FileSink : public StatusSink {
 public:
  explicit FileSink(FILE* file) : file_(file) {}
  ~FileSink() override {
    flush();
    std::fflush(file_);
  }

 protected:
  void put(const char* text, int length) override {
    if (used_ + length > kFileBuffer) flush();
    std::memcpy(buffer_ + used_, text, static_cast<size_t>(length));
    used_ += length;
  }

 private:
  void flush() {
    if (used_ > 0) std::fwrite(buffer_, 1, static_cast<size_t>(used_), file_);
    used_ = 0;
  }
  FILE* file_;
  char buffer_[kFileBuffer + 1];
  int used_ = 0;
};

// The state lines of the single and relative modes.
void state_lines(const LUMO_RTK_S* rtk, StatusSink& sink) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const LUMO_SOL_S& sol = rtk->sol;
  const bool est = opt.mode >= LUMO_PMODE_DGPS;
  const int st = sol.status, na = rtk->real_state_count;
  const Layout l = relative_layout(opt);
  const WeekTime t = solution_week_time(rtk);
  PrintedNumbers& n = sink.numbers();
  auto fixed = [&](int i) { return n(i < na ? rtk->xa[i] : 0.0); };
  auto state = [&](int i) { return n(rtk->x[i]); };

  if (est) {
    sink.line("$POS,%d,%.3f,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", t.week, t.tow, st, state(0), state(1), state(2),
              fixed(0), fixed(1), fixed(2));
  } else {
    sink.line("$POS,%d,%.3f,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", t.week, t.tow, st, n(sol.pos_vel[0]),
              n(sol.pos_vel[1]), n(sol.pos_vel[2]), 0.0, 0.0, 0.0);
  }
  double pos[3], vel[3] = {}, acc[3] = {}, vela[3] = {}, acca[3] = {};
  rtkcore::ecef2pos(sol.pos_vel, pos);
  if (est && opt.dynamics) {
    rtkcore::ecef2enu(pos, rtk->x + 3, vel);
    rtkcore::ecef2enu(pos, rtk->x + 6, acc);
    if (na >= 6) rtkcore::ecef2enu(pos, rtk->xa + 3, vela);
    if (na >= 9) rtkcore::ecef2enu(pos, rtk->xa + 6, acca);
  } else {
    rtkcore::ecef2enu(pos, sol.pos_vel + 3, vel);
  }
  sink.line("$VELACC,%d,%.3f,%d,%.4f,%.4f,%.4f,%.5f,%.5f,%.5f,%.4f,%.4f,%.4f,%.5f,%.5f,%.5f\n", t.week, t.tow, st,
            n(vel[0]), n(vel[1]), n(vel[2]), n(acc[0]), n(acc[1]), n(acc[2]), n(vela[0]), n(vela[1]), n(vela[2]),
            n(acca[0]), n(acca[1]), n(acca[2]));
  auto clock = [&](int i) { return n(sol.clock_bias[i] * kNanoseconds); };
  sink.line("$CLK,%d,%.3f,%d,%d,%.3f,%.3f,%.3f,%.3f\n", t.week, t.tow, st, 1, clock(0), clock(1), clock(2), clock(3));
  if (!est) return;
  if (opt.iono_option == LUMO_IONOOPT_EST) {
    for (int s = 1; s <= LUMO_MAXSAT; ++s) {
      const LUMO_SSAT_S& ss = rtk->ssat[s - 1];
      if (!ss.valid) continue;
      char id[16];
      LUMO_satno2id(s, id);
      const int i = l.iono(s);
      sink.line("$ION,%d,%.3f,%d,%s,%.1f,%.1f,%.4f,%.4f\n", t.week, t.tow, st, id, degrees(ss.az_el[0]),
                degrees(ss.az_el[1]), state(i), fixed(i));
    }
  }
  if (opt.trop_option == LUMO_TROPOPT_EST || opt.trop_option == LUMO_TROPOPT_ESTG) {
    for (int r = 0; r < 2; ++r) {
      const int i = l.trop(r);
      sink.line("$TROP,%d,%.3f,%d,%d,%.4f,%.4f\n", t.week, t.tow, st, r + 1, state(i), fixed(i));
    }
  }
  if (opt.glo_ar_mode == kGloArHardwareBias) {
    for (int f = 0; f < std::min(l.nf, kHardwareBiases); ++f) {
      const int i = l.hardware_bias(f);
      sink.line("$HWBIAS,%d,%.3f,%d,%d,%.4f,%.4f\n", t.week, t.tow, st, f + 1, state(i), fixed(i));
    }
  }
}

bool is_ppp(const LUMO_PRCOPT_S& opt) { return opt.mode >= LUMO_PMODE_PPP_KINEMA; }

// Lines that keep no text: an epoch's state lines pass through it first, so that an epoch with a number not
// finite in them is written as one without a solution, not in part.
class ProbeSink : public StatusSink {
 protected:
  void put(const char*, int) override {}
};

enum class EpochLines { kWritten, kNoSolution, kStatesMismatch };

// The state lines `lines` of the epoch into sink, for states laid out in nx entries. Nothing for an epoch without
// a solution to write: no status, no position to write (printable.hpp), or a number of its lines not finite;
// nothing either for states that do not match the options (changed after LUMO_rtkinit).
EpochLines checked_lines(const LUMO_RTK_S* rtk, void (*lines)(const LUMO_RTK_S*, StatusSink&), int nx,
                         StatusSink& sink) {
  double pos[3];
  if (!writable_position(rtk->sol, pos)) return EpochLines::kNoSolution;
  if (!rtk->x || nx != rtk->state_count) return EpochLines::kStatesMismatch;
  ProbeSink probe;
  lines(rtk, probe);
  if (!probe.numbers().finite()) return EpochLines::kNoSolution;
  lines(rtk, sink);
  return EpochLines::kWritten;
}

// The state lines of the epoch's mode.
EpochLines epoch_lines(const LUMO_RTK_S* rtk, StatusSink& sink) {
  if (is_ppp(rtk->opt)) return checked_lines(rtk, ppp_status_lines, ppp_state_counts(rtk->opt).nx, sink);
  return checked_lines(rtk, state_lines, relative_layout(rtk->opt).nx, sink);
}

// The satellite lines of the valid satellites.
void satellite_lines(const LUMO_RTK_S* rtk, StatusSink& sink) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const int nf = opt.mode == LUMO_PMODE_SINGLE ? 1 : is_ppp(opt) ? ppp_layout(opt).nf : relative_layout(opt).nf;
  const WeekTime t = solution_week_time(rtk);
  for (int s = 1; s <= LUMO_MAXSAT; ++s) {
    const LUMO_SSAT_S& ss = rtk->ssat[s - 1];
    if (!ss.valid) continue;
    char id[16];
    LUMO_satno2id(s, id);
    for (int f = 0; f < nf; ++f) {
      sink.line("$SAT,%d,%.3f,%s,%d,%.1f,%.1f,%.4f,%.4f,%d,%.1f,%d,%d,%d,%d,%d,%d\n", t.week, t.tow, id, f + 1,
                degrees(ss.az_el[0]), degrees(ss.az_el[1]), finite_or_zero(ss.res_code[f]),
                finite_or_zero(ss.res_phase[f]), ss.valid_freq[f],
                ss.snr[f] * kSnrUnit, ss.fix[f], ss.slip[f] & 3, ss.lock[f], static_cast<int>(ss.outage[f]),
                static_cast<int>(ss.slip_count[f]), static_cast<int>(ss.reject_count[f]));
    }
  }
}

// At a change of the day of the week, a template with time keywords opens the new day's file.
void swap_daily() {
  const LUMO_TIME_S time = now();
  int week = 0;
  const int day = static_cast<int>(LUMO_time2gpst(time, &week) / kDaySeconds);
  const int file_day = static_cast<int>(LUMO_time2gpst(status_file.time, &week) / kDaySeconds);
  if (day == file_day) return;
  status_file.time = time;
  char path[LUMO_PATH_SIZE];
  const int expanded = expand(status_file.path_template, time, path);
  if (expanded == 0) return;
  std::fclose(status_file.file);
  status_file.file = expanded > 0 ? open_for_writing(path) : nullptr;
}

}  // namespace

void StatusSink::line(const char* format, ...) {
  char text[LUMO_STATLINE_MAX];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length <= 0) return;
  const int kept = std::min(length, static_cast<int>(sizeof text) - 1);
  put(text, kept);
  written_ += kept;
}

WeekTime solution_week_time(const LUMO_RTK_S* rtk) {
  WeekTime t{};
  t.tow = LUMO_time2gpst(rtk->sol.time, &t.week);
  return t;
}

double std_of(double variance) { return variance > 0.0 ? std::sqrt(variance) : 0.0; }

void write_status(LUMO_RTK_S* rtk) {
  if (status_file.level <= 0 || !status_file.file || rtk->sol.status == LUMO_SOLQ_NONE) return;
  swap_daily();
  if (!status_file.file) return;
  FileSink sink(status_file.file);
  if (epoch_lines(rtk, sink) == EpochLines::kNoSolution) return;
  if (status_file.level >= 2) satellite_lines(rtk, sink);
}

}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_rtkopenstat(const char* path_template, int level) {
  using lumo::engine::status_file;
  if (level <= 0 || !path_template) return 0;
  const size_t length = strnlen(path_template, LUMO_PATH_SIZE);
  if (length >= LUMO_PATH_SIZE) return 0;
  const LUMO_TIME_S time = lumo::engine::now();
  char path[LUMO_PATH_SIZE];
  if (lumo::engine::expand(path_template, time, path) < 0) return 0;
  FILE* file = lumo::engine::open_for_writing(path);
  if (!file) return 0;
  LUMO_rtkclosestat();
  status_file.file = file;
  std::memcpy(status_file.path_template, path_template, length + 1);
  status_file.time = time;
  status_file.level = level;
  return 1;
}

LUMO_EXPORT void LUMO_rtkclosestat(void) {
  using lumo::engine::status_file;
  if (status_file.file) std::fclose(status_file.file);
  status_file = {};
}

LUMO_EXPORT int LUMO_rtkoutstat(const LUMO_RTK_S* rtk, char* buffer) {
  if (!rtk || !buffer) return 0;
  lumo::engine::BufferSink sink(buffer);
  lumo::engine::epoch_lines(rtk, sink);
  return sink.written();
}

LUMO_EXPORT int LUMO_pppoutstat(const LUMO_RTK_S* rtk, char* buffer) {
  if (!rtk || !buffer) return 0;
  lumo::engine::BufferSink sink(buffer);
  lumo::engine::checked_lines(rtk, lumo::engine::ppp_status_lines, lumo::engine::ppp_state_counts(rtk->opt).nx, sink);
  return sink.written();
}

}  // extern "C"
