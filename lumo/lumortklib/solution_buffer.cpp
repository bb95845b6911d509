// The solution buffer: a growing array or a ring of solutions, fed line by line from solution text.
#include "engine_handover.hpp"
#include "printable.hpp"
#include "solution_text.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr int kMinRing = 2;
constexpr int kLineMax = LUMO_SOL_LINE_SIZE - 1;
constexpr char kDisconnect[] = "$_DISCONNECT";
constexpr int kNmeaMinLength = 6;
constexpr const char* kNmeaTalkers[] = {"GP", "GA", "GL", "GN", "GB", "GQ", "GI", "BD", "QZ"};

// Characters a line of solution text may hold: printable ones and the tab, which separates columns when the
// options ask for it.
bool line_character(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; }

bool is_nmea(const char* line) {
  if (std::strlen(line) < kNmeaMinLength || line[0] != '$') return false;
  for (const char* talker : kNmeaTalkers) {
    if (line[1] == talker[0] && line[2] == talker[1]) return true;
  }
  return false;
}

// Whether every value of a decoded solution fits its field: finite numbers can still overflow one (a deviation
// of 1e200 squares to an infinite variance, whose rotation gives NaN terms; a float ends at 3.4e38). An ECEF
// position (type 0) must give a finite geodetic position as well: one of 1e200 m does not, and is no position.
bool fits_record(const LUMO_SOL_S& sol) {
  auto finite = [](double v) { return std::isfinite(v); };
  double pos[3];
  return std::all_of(std::begin(sol.pos_vel), std::end(sol.pos_vel), finite) &&
         std::all_of(std::begin(sol.pos_cov), std::end(sol.pos_cov), finite) &&
         std::all_of(std::begin(sol.vel_cov), std::end(sol.vel_cov), finite) && finite(sol.age) &&
         finite(sol.ratio) && (sol.type != 0 || lumo::engine::geodetic_position(sol.pos_vel, pos));
}

}  // namespace

namespace lumo::engine {

int decode_sol(char* line, const LUMO_SOLOPT_S* opt, LUMO_SOL_S* sol, double* ref_pos) {
  const int result = is_nmea(line) ? decode_nmea(line, sol) : decode_solution_line(line, opt, sol, ref_pos);
  return result == kDecodedSolution && !fits_record(*sol) ? kDecodedNothing : result;
}

int input_byte(uint8_t data, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag, const LUMO_SOLOPT_S* opt,
               LUMO_SOLBUF_S* solbuf) {
  if (!solbuf) return 0;
  if (solbuf->line_len < 0 || solbuf->line_len > kLineMax) solbuf->line_len = 0;
  const bool line_end = data == '\n';
  if (data == '$' || (!line_character(data) && data != '\r' && !line_end)) solbuf->line_len = 0;
  if (data != '\r' && !line_end) solbuf->line[solbuf->line_len++] = static_cast<char>(data);
  if (!line_end && solbuf->line_len < kLineMax) return 0;

  solbuf->line[solbuf->line_len] = '\0';
  solbuf->line_len = 0;
  if (std::strncmp(solbuf->line, kDisconnect, sizeof kDisconnect - 1) == 0) return -1;
  LUMO_SOL_S sol{};
  sol.time = solbuf->time;
  const int result = decode_sol(solbuf->line, opt, &sol, solbuf->ref_pos);
  if (result > 0) solbuf->time = sol.time;
  if (result != kDecodedSolution) return 0;
  if (!LUMO_screent(sol.time, ts, te, tint) || (qflag && sol.status != qflag)) return 0;
  return LUMO_addsol(solbuf, &sol) ? 1 : kAddFailed;
}

}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT void LUMO_initsolbuf(LUMO_SOLBUF_S* solbuf, int cyclic, int capacity) {
  if (!solbuf) return;
  solbuf->count = solbuf->capacity = solbuf->start = solbuf->end = solbuf->line_len = 0;
  solbuf->cyclic = cyclic;
  solbuf->data = nullptr;
  std::memset(solbuf->ref_pos, 0, sizeof solbuf->ref_pos);
  if (!cyclic) return;
  if (capacity < kMinRing) capacity = kMinRing;
  solbuf->data = static_cast<LUMO_SOL_S*>(std::malloc(sizeof(LUMO_SOL_S) * static_cast<size_t>(capacity)));
  if (solbuf->data) solbuf->capacity = capacity;
}

LUMO_EXPORT void LUMO_freesolbuf(LUMO_SOLBUF_S* solbuf) {
  if (!solbuf) return;
  std::free(solbuf->data);
  solbuf->data = nullptr;
  solbuf->count = solbuf->capacity = solbuf->start = solbuf->end = solbuf->line_len = 0;
  std::memset(solbuf->ref_pos, 0, sizeof solbuf->ref_pos);
}

LUMO_EXPORT int LUMO_addsol(LUMO_SOLBUF_S* solbuf, const LUMO_SOL_S* sol) {
  if (!solbuf || !sol) return 0;
  if (solbuf->cyclic) {
    if (solbuf->capacity <= 1 || !solbuf->data) return 0;
    solbuf->data[solbuf->end] = *sol;
    if (++solbuf->end >= solbuf->capacity) solbuf->end = 0;
    if (solbuf->start == solbuf->end) {  // full: the oldest gives way
      if (++solbuf->start >= solbuf->capacity) solbuf->start = 0;
    } else {
      ++solbuf->count;
    }
    return 1;
  }
  if (solbuf->count >= solbuf->capacity) {
    const int capacity = solbuf->capacity == 0 ? LUMO_SOLBUF_GROWTH
                         : solbuf->capacity <= INT_MAX / 2 ? solbuf->capacity * 2
                                                           : 0;
    void* grown = capacity > 0 ? std::realloc(solbuf->data, sizeof(LUMO_SOL_S) * static_cast<size_t>(capacity))
                               : nullptr;
    if (!grown) {
      std::free(solbuf->data);
      solbuf->data = nullptr;
      solbuf->count = solbuf->capacity = 0;
      return 0;
    }
    solbuf->data = static_cast<LUMO_SOL_S*>(grown);
    solbuf->capacity = capacity;
  }
  solbuf->data[solbuf->count++] = *sol;
  return 1;
}

LUMO_EXPORT LUMO_SOL_S* LUMO_getsol(LUMO_SOLBUF_S* solbuf, int index) {
  if (!solbuf || !solbuf->data || index < 0 || index >= solbuf->count) return nullptr;
  index += solbuf->start;
  if (index >= solbuf->capacity) index -= solbuf->capacity;
  return solbuf->data + index;
}

LUMO_EXPORT int LUMO_inputsol(uint8_t data, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag,
                              const LUMO_SOLOPT_S* opt, LUMO_SOLBUF_S* solbuf) {
  const int result = lumo::engine::input_byte(data, ts, te, tint, qflag, opt, solbuf);
  return result == lumo::engine::kAddFailed ? 0 : result;
}

}  // extern "C"
