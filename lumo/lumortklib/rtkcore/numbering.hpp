// Satellite numbering: continuous satellite numbers over a table of systems, and their id texts.
#pragma once

#include <cstddef>

namespace rtkcore {

// One system of a numbering: its PRNs min_prn..max_prn take the satellite numbers from first_sat on.
struct NumberedSystem {
  int sys;         // system bit
  char letter;     // id letter
  int min_prn, max_prn;
  int first_sat;
  int id_offset;   // the id's number is PRN - id_offset (QZSS J01 = PRN 193)
  bool bare_prn;   // a bare number in an id text names this system's PRN
  bool prn_id;     // the id text is the three-digit PRN alone (SBAS)
};

struct Numbering {
  const NumberedSystem* systems;
  int count;
};

inline constexpr size_t kSatIdSize = 8;  // "G01", "J10", "120" and the terminator, with room

// Satellite number of a system bit and PRN, 0 when the numbering has no such satellite.
int satno(const Numbering& numbering, int sys, int prn);
// System bit of a satellite number and its PRN through prn when not null; 0 and PRN 0 when invalid.
int satsys(const Numbering& numbering, int sat, int* prn);
// Id text into id (size bytes), "" for an invalid number; returns its length.
int satno2id(const Numbering& numbering, int sat, char* id, size_t size);
// Satellite number of an id text: a bare PRN of a system with bare_prn, or a system letter and a number;
// 0 when the text names no satellite of the numbering.
int satid2no(const Numbering& numbering, const char* id);

}  // namespace rtkcore
