// Fixed-column fields of a RINEX line.
#pragma once

#include "lumo_rtk.h"

#include <climits>
#include <cmath>

namespace lumo::rinex {

// The number in the columns [pos, pos + width) of a line of `size` characters, with the meaning of
// LUMO_str2num: blank gives 0, an exponent may be written with D. Plain decimal numbers are read in place;
// anything else goes to LUMO_str2num itself, so both always agree.
double field_number(const char* line, int size, int pos, int width);

// What the epoch columns of a line held.
enum class EpochField { kTime, kUnreadable, kImpossible };

// The calendar epoch of six numbers in the columns [pos, pos + width) (two-digit years as LUMO_str2time reads
// them) into time. An epoch the calendar refuses is kImpossible: RINEX writes its epochs in GPS time or another
// scale without leap seconds, so its second lies below 60 there too; nothing is carried into the next unit.
EpochField epoch_field(const char* line, int pos, int width, LUMO_TIME_S* time);

// True when the line ends inside the field: a right-aligned number there has lost its last digits.
inline bool field_cut(int size, int pos, int width) { return pos < size && size < pos + width; }

// The truncated integer of a value read from a file, held inside the int range (NaN gives 0).
inline int to_int(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// Copies at most n characters from column pos of the line (fewer when the line is shorter) into out, which
// holds out_size bytes, and removes trailing blanks.
void field_text(const char* line, int size, int pos, int n, char* out, int out_size);

// True when the line's label (the text from column 60 on) contains the key.
bool has_label(const char* line, int size, const char* key);

}  // namespace lumo::rinex
