// Path templates with time keywords, and wild-card expansion of a path's last element.
#pragma once

#include "rtkcore/time.hpp"

#include <cstddef>

namespace rtkcore {

inline constexpr size_t kPathSize = 1024;  // paths of up to 1023 characters

// The calendar and GPS fields of a set time that a path template can name.
struct PathTime {
  double ep[kEpochFields];
  int week;        // GPS week
  double sow;      // GPS seconds of week
  int doy;         // day of year, 1 on 1 January
};

// Copies the template into out (size bytes) replacing "%r" and "%b" by the rover and base names when they are
// not empty, then, with a time, the keywords %ha %hb %hc %Y %y %m %d %h %M %S %n %W %D %H %t in that order,
// each everywhere. Returns 1 when something was replaced, 0 when nothing was (or there is no '%'), -1 when
// time keywords remain without a time or the result does not fit (out then holds it cut and terminated).
int expand_path(const char* path, char* out, size_t size, const PathTime* time, const char* rov, const char* base);

// expand_path with the fields of time t (an unset time, 0 seconds, names none).
template <typename T>
int reppath(const char* path, char* out, size_t size, T t, const char* rov, const char* base) {
  if (t.time == 0) return expand_path(path, out, size, nullptr, rov, base);
  constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  PathTime fields{};
  time2epoch(t, fields.ep);
  fields.sow = time2gpst(t, &fields.week);
  const int month = static_cast<int>(fields.ep[1]);
  const bool leap = static_cast<int64_t>(fields.ep[0]) % 4 == 0;
  fields.doy = kDaysBefore[month - 1] + static_cast<int>(fields.ep[2]) + (leap && month >= 3 ? 1 : 0);
  return expand_path(path, out, size, &fields, rov, base);
}

// Expands '*' and '?' in the last element of path ('/' or '\\' separate elements) into at most nmax names of
// files (folders are skipped, as is a name that would not fit entry_size bytes), each written as the path's
// folder part as given plus the name, sorted byte-wise. No match writes the path itself and gives 1.
// Returns the number of names written.
int expath(const char* path, char* const* paths, int nmax, size_t entry_size);

}  // namespace rtkcore
