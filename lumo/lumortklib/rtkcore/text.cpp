#include "rtkcore/text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace rtkcore {

bool copy_columns(const char* s, int i, int n, char* out) {
  if (i < 0 || n > kMaxColumns || ::strnlen(s, static_cast<size_t>(i)) < static_cast<size_t>(i)) return false;
  const size_t count = n > 0 ? ::strnlen(s + i, static_cast<size_t>(n)) : 0;
  for (size_t k = 0; k < count; ++k) {
    const char c = s[i + k];
    out[k] = c == 'D' || c == 'd' ? 'E' : c;
  }
  out[count] = '\0';
  return true;
}

const char* scan_double(const char* p, const char* end, double* value) {
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* number = p;
  if (p < end && *p == '+') {
    ++p;
    if (p < end && *p == '-') return nullptr;  // from_chars would take the second sign
  }
  double parsed = 0.0;
  const auto [stop, error] = std::from_chars(p, end, parsed);
  if (error == std::errc::invalid_argument) return nullptr;
  if (error == std::errc::result_out_of_range) {
    // As strtod: an exponent too far below gives 0, too far above infinity, with the number's sign.
    const char* exponent = std::find_if(number, stop, [](char c) { return c == 'e' || c == 'E'; });
    const bool tiny = exponent != stop && exponent + 1 != stop && exponent[1] == '-';
    parsed = tiny ? 0.0 : HUGE_VAL;
    if (*p == '-') parsed = -parsed;
  }
  *value = parsed;
  return stop;
}

double str2num(const char* s, int i, int n) {
  char columns[kMaxColumns + 1];
  if (!copy_columns(s, i, n, columns)) return 0.0;
  double value = 0.0;
  return scan_double(columns, columns + std::strlen(columns), &value) ? value : 0.0;
}

}  // namespace rtkcore
