// Solution files into a solution buffer: the header tells the time system, the column format and the separator;
// every line then goes through the stream input, and the solutions are sorted by time.
#include "solution_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lumo::engine {
namespace {

constexpr int kHeaderLines = 100;
constexpr size_t kReadChunk = 1 << 16;

// Column titles that name a format, in the order they are tested.
struct Title {
  const char* text;
  int format;
  int deg_format;
};
constexpr Title kTitles[] = {{"x-ecef(m)", kFormatEcef, 0},
                             {"latitude(d'\")", kFormatLatLonHeight, 1},
                             {"latitude(deg)", kFormatLatLonHeight, 0},
                             {"e-baseline(m)", kFormatBaseline, 0}};

// The character after a column title; the end of the line leaves the separator empty (a blank).
void set_separator(LUMO_SOLOPT_S* opt, char c) {
  opt->separator[0] = c == '\r' || c == '\n' ? '\0' : c;
  opt->separator[1] = '\0';
}

// The header of an open file into opt.
void read_header(FILE* fp, LUMO_SOLOPT_S* opt) {
  char line[LUMO_SOL_LINE_SIZE];
  for (int i = 0; i < kHeaderLines && std::fgets(line, sizeof line, fp); ++i) read_header_line(line, opt);
}

enum class Feed { kRead, kFailed };

// Every byte of an open file through the stream input; kFailed when the buffer could not grow.
Feed read_data(FILE* fp, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag, const LUMO_SOLOPT_S& opt,
               LUMO_SOLBUF_S* solbuf) {
  // On the heap, once a file: as a thread-local it would be set up in every thread of a process that loads lumo.
  std::vector<unsigned char> chunk(kReadChunk);
  for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), fp)) > 0;) {
    for (size_t i = 0; i < n; ++i) {
      if (input_byte(chunk[i], ts, te, tint, qflag, &opt, solbuf) == kAddFailed) return Feed::kFailed;
    }
  }
  return Feed::kRead;
}

// Shrinks the array to the solutions and sorts them by time; 0 when there is none (or the array is lost).
int sort_solutions(LUMO_SOLBUF_S* solbuf) {
  if (solbuf->count <= 0) return 0;
  if (!shrink_and_sort(&solbuf->data, solbuf->count)) {
    LUMO_freesolbuf(solbuf);
    return 0;
  }
  solbuf->capacity = solbuf->count;
  solbuf->start = 0;
  solbuf->end = solbuf->count - 1;
  return 1;
}

}  // namespace

void read_header_line(const char* line, LUMO_SOLOPT_S* opt) {
  if (line[0] != '%' && line[0] != '+') return;
  if (std::strstr(line, "GPST")) {
    opt->time_system = kSolutionGpst;
  } else if (std::strstr(line, "UTC")) {
    opt->time_system = kSolutionUtc;
  } else if (std::strstr(line, "JST")) {
    opt->time_system = kSolutionJst;
  }
  for (const Title& title : kTitles) {
    const char* at = std::strstr(line, title.text);
    if (!at) continue;
    opt->pos_format = title.format;
    opt->deg_format = title.deg_format;
    set_separator(opt, at[std::strlen(title.text)]);
    return;
  }
  if (std::strstr(line, "+SITE/INF")) {
    opt->pos_format = kFormatPositionList;
    opt->time_system = kSolutionGpst;
    opt->deg_format = 0;
    set_separator(opt, ' ');
  }
}

}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_readsolt(char* files[], int nfile, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag,
                              LUMO_SOLBUF_S* solbuf) {
  if (!solbuf) return 0;
  LUMO_initsolbuf(solbuf, 0, 0);
  solbuf->time = {};  // no date carried in from whatever the record held
  if (!files) return 0;
  LUMO_SOLOPT_S opt = LUMO_solopt_default;
  for (int i = 0; i < nfile; ++i) {
    if (!files[i]) continue;
    FILE* fp = std::fopen(files[i], "rbe");  // close-on-exec
    if (!fp) continue;
    lumo::engine::read_header(fp, &opt);
    std::rewind(fp);
    const lumo::engine::Feed fed = lumo::engine::read_data(fp, ts, te, tint, qflag, opt, solbuf);
    std::fclose(fp);
    if (fed == lumo::engine::Feed::kFailed) {
      LUMO_freesolbuf(solbuf);
      return 0;
    }
  }
  return lumo::engine::sort_solutions(solbuf);
}

LUMO_EXPORT int LUMO_readsol(char* files[], int nfile, LUMO_SOLBUF_S* solbuf) {
  return LUMO_readsolt(files, nfile, {}, {}, 0.0, 0, solbuf);
}

}  // extern "C"
