// Numbers in fixed text columns, read the same way in any locale.
#pragma once

namespace rtkcore {

inline constexpr int kMaxColumns = 255;  // characters read from a text's columns at most

// Copies up to n characters of s from index i (never past its end) into out, which holds kMaxColumns + 1
// bytes, with 'D' and 'd' turned into the exponent letter 'E', and terminates it; false (out untouched) when
// i is negative or beyond the text or n is above kMaxColumns.
bool copy_columns(const char* s, int i, int n, char* out);

// Reads one number as "%lf" does: white space skipped, an optional sign, decimal digits with fraction and
// exponent, "inf" and "nan". Returns the position after it, or nullptr (value untouched) when there is none
// before `end`.
const char* scan_double(const char* p, const char* end, double* value);

// The number in n characters of s from index i (copy_columns); 0.0 when the columns hold no number or
// copy_columns refuses them.
double str2num(const char* s, int i, int n);

}  // namespace rtkcore
