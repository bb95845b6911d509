// Where the solution status lines of an epoch go: a caller's buffer or the status file. Each line is formatted
// on its own, within the bound every status line keeps.
#pragma once

#include "lumo_rtk.h"
#include "printable.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

namespace lumo::engine {

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  // Formats one line and hands it over.
  void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int written() const { return written_; }
  // The numbers of the lines, each passed through this as it is formatted.
  PrintedNumbers& numbers() { return numbers_; }

 protected:
  virtual void put(const char* text, int length) = 0;

 private:
  int written_ = 0;
  PrintedNumbers numbers_;
};

// The lines of the PPP states.
void ppp_status_lines(const LUMO_RTK_S* rtk, StatusSink& sink);

// The GPS week and seconds of week of the solution time.
struct WeekTime {
  int week;
  double tow;
};
WeekTime solution_week_time(const LUMO_RTK_S* rtk);

// sigma of a variance: 0 when it is negative or not a number.
double std_of(double variance);

// A satellite's azimuth or elevation in degrees, 0 when it is not finite.
inline double degrees(double radians) { return finite_or_zero(radians) / rtkcore::kDeg; }

}  // namespace lumo::engine
