#include "rinex_fields.hpp"

#include "calendar.hpp"
#include "lumo_rtk.h"
#include "rtkcore/time.hpp"

#include <cstdint>
#include <cstring>

namespace lumo::rinex {
namespace {

constexpr int kLabelColumn = 60;
constexpr int kMaxFieldWidth = 255;    // the widest field LUMO_str2num reads
constexpr int kExactDigits = 15;       // any integer of 15 digits is exact in a double
constexpr int kExactPower = 22;        // 10^22 is the largest exact power of ten in a double
constexpr int kExponentLimit = 10000;  // beyond this the slow path decides (overflow, underflow)

constexpr double kPowers[kExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_exponent(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

}  // namespace

double field_number(const char* line, int size, int pos, int width) {
  if (pos < 0 || pos > size || width > kMaxFieldWidth) return 0.0;
  const char* p = line + pos;
  const char* end = line + (width < size - pos ? pos + width : size);
  while (p < end && is_space(*p)) ++p;
  if (p >= end) return 0.0;

  const char* slow = nullptr;  // set when the field needs the exact general reader
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  uint64_t mantissa = 0;
  int digits = 0;    // significant digits in the mantissa
  int exponent = 0;  // decimal exponent of the mantissa's last digit
  bool any = false;
  for (; p < end && is_digit(*p); ++p, any = true) {
    if (mantissa == 0 && *p == '0') continue;
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    if (++digits > kExactDigits) slow = p;
  }
  if (p < end && *p == '.') {
    for (++p; p < end && is_digit(*p); ++p, any = true) {
      --exponent;
      if (mantissa == 0 && *p == '0') continue;
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
      if (++digits > kExactDigits) slow = p;
    }
  }
  if (!any || slow) return LUMO_str2num(line, pos, width);  // inf, nan, hex, long mantissas
  if (p < end && is_exponent(*p)) {
    const char* q = p + 1;
    const bool down = q < end && *q == '-';
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q == end || !is_digit(*q)) return LUMO_str2num(line, pos, width);
    int value = 0;
    for (; q < end && is_digit(*q); ++q) {
      value = value * 10 + (*q - '0');
      if (value > kExponentLimit) return LUMO_str2num(line, pos, width);
    }
    exponent += down ? -value : value;
  } else if (p < end && (*p == 'x' || *p == 'X')) {
    return LUMO_str2num(line, pos, width);
  }
  double value = 0.0;
  if (mantissa != 0) {
    // Both operands are exact, so the one rounding of * or / gives the correctly rounded result.
    if (exponent >= 0 && exponent <= kExactPower) {
      value = static_cast<double>(mantissa) * kPowers[exponent];
    } else if (exponent < 0 && exponent >= -kExactPower) {
      value = static_cast<double>(mantissa) / kPowers[-exponent];
    } else {
      return LUMO_str2num(line, pos, width);
    }
  }
  return negative ? -value : value;
}

EpochField epoch_field(const char* line, int pos, int width, LUMO_TIME_S* time) {
  double ep[rtkcore::kEpochFields];
  if (!rtkcore::str2epoch(line, pos, width, ep)) return EpochField::kUnreadable;
  return epoch_time(ep, LeapSeconds::kNone, time) ? EpochField::kTime : EpochField::kImpossible;
}

void field_text(const char* line, int size, int pos, int n, char* out, int out_size) {
  int count = 0;
  if (pos >= 0 && pos < size) {
    count = size - pos < n ? size - pos : n;
    if (count > out_size - 1) count = out_size - 1;
    std::memcpy(out, line + pos, static_cast<size_t>(count));
  }
  while (count > 0 && out[count - 1] == ' ') --count;
  out[count] = '\0';
}

bool has_label(const char* line, int size, const char* key) {
  return size > kLabelColumn && std::strstr(line + kLabelColumn, key) != nullptr;
}

}  // namespace lumo::rinex
