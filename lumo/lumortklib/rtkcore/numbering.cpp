#include "rtkcore/numbering.hpp"

#include <cctype>
#include <climits>
#include <cstdio>

namespace rtkcore {
namespace {

const NumberedSystem* system_of_sat(const Numbering& numbering, int sat) {
  for (int i = 0; i < numbering.count; ++i) {
    const NumberedSystem& s = numbering.systems[i];
    if (sat >= s.first_sat && sat <= s.first_sat + (s.max_prn - s.min_prn)) return &s;
  }
  return nullptr;
}

// Reads a decimal integer as "%d" does (blanks skipped, optional sign, at least one digit; a value beyond
// int saturates). False when there is none.
bool read_int(const char* p, int* value) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    if (v < INT_MAX) v = v * 10 + (*p - '0');
  }
  if (v > INT_MAX) v = INT_MAX;
  *value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

int satno(const Numbering& numbering, int sys, int prn) {
  for (int i = 0; i < numbering.count; ++i) {
    const NumberedSystem& s = numbering.systems[i];
    if (s.sys == sys && prn >= s.min_prn && prn <= s.max_prn) return s.first_sat + prn - s.min_prn;
  }
  return 0;
}

int satsys(const Numbering& numbering, int sat, int* prn) {
  const NumberedSystem* s = system_of_sat(numbering, sat);
  if (prn) *prn = s ? sat - s->first_sat + s->min_prn : 0;
  return s ? s->sys : 0;
}

int satno2id(const Numbering& numbering, int sat, char* id, size_t size) {
  const NumberedSystem* s = system_of_sat(numbering, sat);
  if (!s) {
    if (size > 0) id[0] = '\0';
    return 0;
  }
  const int prn = sat - s->first_sat + s->min_prn;
  const int n = s->prn_id ? std::snprintf(id, size, "%03d", prn)
                          : std::snprintf(id, size, "%c%02d", s->letter, prn - s->id_offset);
  return n < 0 ? 0 : n;
}

int satid2no(const Numbering& numbering, const char* id) {
  int number = 0;
  if (read_int(id, &number)) {
    for (int i = 0; i < numbering.count; ++i) {
      const NumberedSystem& s = numbering.systems[i];
      if (s.bare_prn && number >= s.min_prn && number <= s.max_prn) return satno(numbering, s.sys, number);
    }
    return 0;
  }
  if (id[0] == '\0' || !read_int(id + 1, &number)) return 0;
  for (int i = 0; i < numbering.count; ++i) {
    const NumberedSystem& s = numbering.systems[i];
    if (s.letter == id[0] && number <= INT_MAX - s.id_offset) return satno(numbering, s.sys, number + s.id_offset);
  }
  return 0;
}

}  // namespace rtkcore
