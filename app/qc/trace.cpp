// The toolkit's trace channels. Each channel holds a file (or standard error when its file cannot be created),
// the path template it was opened with, the GPS time of its last file change and the tick at opening. Before
// trace, tracet and tool_trace write, the channel moves to the template's file of the current GPS day when
// the day of the week has changed; its lock guards that change.
#include "qc_trace.h"

#include "qc_files.h"
#include "qc_signals.h"
#include "qc_time.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr double kDaySeconds = 86400.0;
constexpr int kBytesPerGroup = 8;   // traceb puts a blank after every eighth byte
constexpr double kSnrUnit = 0.001;  // dB-Hz per SNR count
constexpr size_t kPrefixSize = 48;  // tracet's "<level> <seconds>: "

struct Channel {
  explicit Channel(const char* error) : open_error(error) {}

  const char* open_error;  // written to standard error when the file cannot be created
  std::FILE* fp = nullptr;
  char path_template[kQcPathSize] = "";
  gtime file_time{};
  uint32_t tick = 0;
  std::mutex lock;  // one for the process, created with the channel
};

Channel g_general{"trace file open error!\n"};
Channel g_tool{"tool trace file open error!\n"};
int g_level_mask = 0;

gtime gps_now() { return utc2gpst(timeget()); }

double gps_day(gtime t) { return std::floor(time2gpst(t, nullptr) / kDaySeconds); }

void close_file(Channel& c) {
  if (c.fp && c.fp != stderr) std::fclose(c.fp);
  c.fp = nullptr;
}

// The template expanded at t and created for writing (an existing file emptied); false, with the channel on
// standard error, when that fails.
bool create_file(Channel& c, gtime t) {
  char path[kQcPathSize] = "";
  // "e": close-on-exec, so that no child program inherits the file.
  std::FILE* fp = reppath(c.path_template, path, t, "", "") >= 0 && path[0] ? std::fopen(path, "we") : nullptr;
  c.fp = fp ? fp : stderr;
  return fp != nullptr;
}

void open_channel(Channel& c, const char* file) {
  const std::lock_guard<std::mutex> guard(c.lock);
  close_file(c);
  std::snprintf(c.path_template, sizeof c.path_template, "%s", file ? file : "");
  c.file_time = gps_now();
  c.tick = tickget();
  if (!create_file(c, c.file_time)) std::fputs(c.open_error, stderr);
}

void close_channel(Channel& c) {
  const std::lock_guard<std::mutex> guard(c.lock);
  close_file(c);
  c.path_template[0] = '\0';
}

// A template without a keyword that changes keeps its file; a failed creation leaves standard error until the
// next day change tries again.
void change_file(Channel& c) {
  const gtime now = gps_now();
  const std::lock_guard<std::mutex> guard(c.lock);
  if (gps_day(now) == gps_day(c.file_time)) return;
  c.file_time = now;
  char path[kQcPathSize];
  if (reppath(c.path_template, path, now, "", "") == 0) return;
  close_file(c);
  create_file(c, now);
}

bool selected(int level) { return g_general.fp && (level & g_level_mask) > 0; }

// A message after the file change, with its prefix when not null, flushed at once.
void emit(Channel& c, const char* prefix, const char* format, va_list args) {
  change_file(c);
  if (prefix) std::fputs(prefix, c.fp);
  std::vfprintf(c.fp, format, args);
  std::fflush(c.fp);
}

void write_matrix(std::FILE* fp, const double* A, int n, int m, int p, int q) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) std::fprintf(fp, " %*.*f", p, q, A[i + static_cast<ptrdiff_t>(j) * n]);
    std::fputc('\n', fp);
  }
  std::fflush(fp);
}

}  // namespace

extern "C" {

void traceopen(const char* file) { open_channel(g_general, file); }

void traceclose(void) { close_channel(g_general); }

void tracelevel(int level) { g_level_mask = level; }

void trace(int level, const char* format, ...) {
  if (!selected(level) || !format) return;
  va_list args;
  va_start(args, format);
  emit(g_general, nullptr, format, args);
  va_end(args);
}

// The level and the seconds since the channel was opened before the message.
void tracet(int level, const char* format, ...) {
  if (!selected(level) || !format) return;
  char prefix[kPrefixSize];
  std::snprintf(prefix, sizeof prefix, "%d %9.3f: ", level,
                static_cast<uint32_t>(tickget() - g_general.tick) / kQcMsPerSecond);
  va_list args;
  va_start(args, format);
  emit(g_general, prefix, format, args);
  va_end(args);
}

void traceb(int level, const unsigned char* p, int n) {
  if (!selected(level) || !p) return;
  for (int i = 0; i < n; ++i) {
    std::fprintf(g_general.fp, "%02X%s", p[i], i % kBytesPerGroup == kBytesPerGroup - 1 ? " " : "");
  }
  std::fputc('\n', g_general.fp);
}

void tracemat(int level, const double* A, int n, int m, int p, int q) {
  if (selected(level) && A) write_matrix(g_general.fp, A, n, m, p, q);
}

void tracenav(int level, const nav_data* nav) {
  if (!selected(level) || !nav || !nav->eph) return;
  for (int i = 0; i < nav->n; ++i) {
    const eph& e = nav->eph[i];
    char id[kQcSatIdSize], toe[kQcTimeTextSize], ttr[kQcTimeTextSize];
    satno2id(e.sat, id);
    time2str(e.toe, toe, 0);
    time2str(e.ttr, ttr, 0);
    std::fprintf(g_general.fp, "(%3d) %-3s : %s %s %3d %3d %02x\n", i + 1, id, toe, ttr, e.iode, e.iodc, e.svh);
  }
}

void traceobs(int level, const obs_record* obs, int n) {
  if (!selected(level)) return;
  for (int i = 0; obs && i < n; ++i) {
    const obs_record& o = obs[i];
    char id[kQcSatIdSize], time[kQcTimeTextSize];
    satno2id(o.sat, id);
    time2str(o.time, time, 3);
    std::fprintf(g_general.fp,
                 " (%2d) %s %-3s sat:%d rcv%d %13.3f %13.3f %13.3f %13.3f %13.3f %13.3f %d %d %d %d %d %d %3.1f %3.1f "
                 "%3.1f\n",
                 i + 1, time, id, o.sat, o.rcv, o.L[0], o.L[1], o.L[2], o.P[0], o.P[1], o.P[2], o.LLI[0], o.LLI[1],
                 o.LLI[2], o.code[0], o.code[1], o.code[2], o.SNR[0] * kSnrUnit, o.SNR[1] * kSnrUnit,
                 o.SNR[2] * kSnrUnit);
  }
  std::fflush(g_general.fp);
}

void tracegnav(int, const nav_data*) {}
void tracehnav(int, const nav_data*) __attribute__((alias("tracegnav")));
void tracepclk(int, const nav_data*) __attribute__((alias("tracegnav")));
void tracepeph(int, const nav_data*) __attribute__((alias("tracegnav")));

void tool_traceopen(const char* file) { open_channel(g_tool, file); }

void tool_traceclose(void) { close_channel(g_tool); }

void tool_trace(const char* format, ...) {
  if (!g_tool.fp || !format) return;
  va_list args;
  va_start(args, format);
  emit(g_tool, nullptr, format, args);
  va_end(args);
}

void tool_tracemat(int, const double* A, int n, int m, int p, int q) {
  if (g_tool.fp && A) write_matrix(g_tool.fp, A, n, m, p, q);
}

}  // extern "C"
