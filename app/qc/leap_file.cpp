// The leap-second table from a file: rows of our own form, or the published TAI-UTC list.
#include "qc_time.h"
#include "text_lines.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kLineSize = 256;                 // lines of up to 255 characters
constexpr int kMaxRows = kQcLeapRows - 1;         // room for the end mark
constexpr int kFirstListedYear = 1980;            // GPS time starts after this row of the list
constexpr double kTaiMinusGps = 19.0;             // s
constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

using Row = double[kQcLeapColumns];

// Rows "year month day hour minute second utc-gps", '#' starting a comment, in file order.
int read_plain_rows(std::FILE* fp, Row* rows) {
  char line[kLineSize];
  int n = 0;
  while (n < kMaxRows && read_bounded_line(fp, line, sizeof line)) {
    if (char* comment = std::strchr(line, '#')) *comment = '\0';
    int v[kQcLeapColumns];
    if (std::sscanf(line, "%d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) <
        kQcLeapColumns) {
      continue;
    }
    for (int i = 0; i < kQcLeapColumns; ++i) rows[n][i] = v[i];
    ++n;
  }
  return n;
}

int month_of(const char* name) {
  for (int m = 0; m < 12; ++m) {
    if (std::strcmp(kMonths[m], name) == 0) return m + 1;
  }
  return 0;
}

// Lines "1981 JUL  1 =JD 2444786.5  TAI-UTC=  20.0 ..." from 1980 on; the list runs oldest first, the table
// newest first.
int read_listed_rows(std::FILE* fp, Row* rows) {
  char line[kLineSize];
  Row listed[kMaxRows];
  int n = 0;
  while (n < kMaxRows && read_bounded_line(fp, line, sizeof line)) {
    int year = 0, day = 0;
    char month_name[kLineSize];
    double jd = 0.0, tai_utc = 0.0;
    if (std::sscanf(line, "%d %255s %d =JD %lf TAI-UTC= %lf", &year, month_name, &day, &jd, &tai_utc) < 5) continue;
    const int month = month_of(month_name);
    if (year < kFirstListedYear || month == 0) continue;
    const double row[kQcLeapColumns] = {static_cast<double>(year), static_cast<double>(month),
                                        static_cast<double>(day), 0, 0, 0, std::trunc(kTaiMinusGps - tai_utc)};
    std::memcpy(listed[n++], row, sizeof row);
  }
  for (int i = 0; i < n; ++i) std::memcpy(rows[i], listed[n - 1 - i], sizeof(Row));
  return n;
}

}  // namespace

extern "C" int read_leaps(const char* file) {
  std::FILE* fp = file ? std::fopen(file, "r") : nullptr;
  if (!fp) return 0;
  Row rows[kMaxRows];
  int n = read_plain_rows(fp, rows);
  if (n == 0) {
    std::rewind(fp);
    n = read_listed_rows(fp, rows);
  }
  std::fclose(fp);
  if (n == 0) return 0;
  std::memcpy(leaps, rows, sizeof(Row) * n);
  std::memset(leaps[n], 0, sizeof(Row));
  return 1;
}
