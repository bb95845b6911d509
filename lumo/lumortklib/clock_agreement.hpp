// The receiver clock offset that one receiver's pseudoranges of an epoch agree on. The offset is common to all of
// them, whatever it is: a pseudorange that does not allow the offset most satellites allow is no measurement, and a
// receiver position that most satellites' pseudoranges do not fit is not where the receiver is.
#pragma once

#include "pseudorange_bounds.hpp"

#include "lumo_rtk.h"

#include <vector>

namespace lumo::engine {

// A pseudorange to judge, slot `slot` of record `record`, and the receiver clock offsets it allows.
struct JudgedRange {
  int record, slot;
  ClockWindow allows;
};

// The offset (m) the most satellites allow, how many of them do and how many satellites were judged.
struct ClockAgreement {
  double offset = 0.0;
  int agreeing = 0, satellites = 0;

  bool most_disagree() const { return 2 * agreeing < satellites; }
};

// The receiver clock offset that the most satellites allow, each by the offsets all its pseudoranges allow; the one
// nearest zero among equals, as receivers keep their clocks near the signals' time. The ranges come record by
// record, in the order of the records they name.
ClockAgreement agree(const std::vector<JudgedRange>& ranges, const LUMO_OBS_DATA_S* records);

// Sets every judged pseudorange that does not allow the agreed offset to 0 (not observed); the records that lost
// one, in their order.
std::vector<int> drop_disagreeing(const std::vector<JudgedRange>& ranges, const ClockAgreement& agreed,
                                  LUMO_OBS_DATA_S* records);

// Keeps the pseudoranges of n records of one receiver's epoch (at most LUMO_MAXOBS) that a satellite of their
// system can give beside the others, whatever the receiver's clock offset: one that does not allow the offset most
// satellites allow counts as not observed (NaN, negative, zero-ish, far too short and far too long ones alike).
// It would place its satellite at a transmission time that never was, and on the base shift every phase bias the
// relative filter starts from code. Records left without a pseudorange go; returns the count of those kept, in
// their order.
int keep_possible_pseudoranges(LUMO_OBS_DATA_S* records, int n);

}  // namespace lumo::engine
