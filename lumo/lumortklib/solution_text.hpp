// Decoding of one line of solution text into a solution.
#pragma once

#include "lumo_rtk.h"

#include "rtkcore/geometry.hpp"
#include "rtkcore/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumo::engine {

// A number of solution text, read as rtkcore::scan_double reads it: the position after it, or nullptr when there
// is none. One that is not finite ("nan", "inf", or beyond the range of double) sets spoiled: a line holding
// such a number decodes to nothing, since one such value would poison every user of the solutions.
inline const char* scan_number(const char* p, const char* end, double* value, bool& spoiled) {
  const char* stop = rtkcore::scan_double(p, end, value);
  if (stop && !std::isfinite(*value)) spoiled = true;
  return stop;
}

// Results of the line decoders.
inline constexpr int kDecodedNothing = 0;
inline constexpr int kDecodedSolution = 1;
inline constexpr int kDecodedTime = 2;  // a time or date only

// One line (NUL-terminated, without CR LF) into sol, whose time is preset to the stream's current time;
// ref_pos is the reference position of baseline lines. NMEA sentences are decoded by decode_nmea; every other
// line goes to decode_solution_line (engine_handover.hpp).
int decode_sol(char* line, const LUMO_SOLOPT_S* opt, LUMO_SOL_S* sol, double* ref_pos);

// GGA, RMC and ZDA sentences; the line is cut into fields in place.
int decode_nmea(char* line, LUMO_SOL_S* sol);

// LUMO_inputsol, with kAddFailed when a decoded solution could not be added.
inline constexpr int kAddFailed = -2;
int input_byte(uint8_t data, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag, const LUMO_SOLOPT_S* opt,
               LUMO_SOLBUF_S* solbuf);

}  // namespace lumo::engine

namespace lumo::engine {

// Column formats (pos_format) and time systems (time_system) of solution text.
enum SolutionFormat {
  kFormatLatLonHeight = 0,
  kFormatEcef = 1,
  kFormatBaseline = 2,
  kFormatNmea = 3,
  kFormatStatus = 4,
  kFormatPositionList = 5
};
enum SolutionTimeSystem { kSolutionGpst = 0, kSolutionUtc = 1, kSolutionJst = 2 };
inline constexpr double kJstAheadOfUtc = 32400.0;  // s
inline constexpr double kGpsWeekSeconds = 604800.0;
inline constexpr double kDegreesPerRadian = 180.0 / rtkcore::kPi;
inline constexpr const char* kCommentMark = "%";

// The field separator of solution text: an empty text is a blank, the two characters backslash and "t" a tab,
// any other text is used as given (at most 63 characters).
struct Separator {
  explicit Separator(const LUMO_SOLOPT_S& opt);
  char text[LUMO_SOLOPT_TEXT_SIZE];
  int length;
};

// Order of records by their time, for sorting solutions and status records.
template <typename Record>
bool earlier_in_time(const Record& a, const Record& b) {
  return LUMO_timediff(a.time, b.time) < 0.0;
}

// Shrinks an array of records to count (at least 1) and sorts it by time; false, with the array left as it
// was, when it cannot be shrunk.
template <typename Record>
bool shrink_and_sort(Record** data, int count) {
  void* shrunk = std::realloc(*data, sizeof(Record) * static_cast<size_t>(count));
  if (!shrunk) return false;
  *data = static_cast<Record*>(shrunk);
  if (!std::is_sorted(*data, *data + count, earlier_in_time<Record>)) {
    std::stable_sort(*data, *data + count, earlier_in_time<Record>);
  }
  return true;
}

// The options, or the defaults for none.
inline const LUMO_SOLOPT_S& options_or_default(const LUMO_SOLOPT_S* opt) { return opt ? *opt : LUMO_solopt_default; }

// The header lines of solution text: a line beginning with "%" or "+" sets the time system, the column format
// with its separator, or the position-list format in opt.
void read_header_line(const char* line, LUMO_SOLOPT_S* opt);

// The NMEA solution line: an RMC then a GGA sentence into buff (LUMO_SOLTEXT_MAX bytes); nothing (0) when either
// would be written as without a solution.
int nmea_solution(char* buff, const LUMO_SOL_S& sol);

}  // namespace lumo::engine

namespace lumo::engine {

// A "$SAT" line of a solution status file into a record (commas or blanks between the values, a satellite id of
// at most 15 characters); false when the line is not one.
bool decode_solstat(const char* line, LUMO_SOLSTAT_S* stat);

}  // namespace lumo::engine
