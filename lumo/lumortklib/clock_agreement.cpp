#include "clock_agreement.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace lumo::engine {
namespace {

// A record's vote: the offsets its satellite allows, and the pseudorange that tells copies apart (see
// voting_copies). A record whose pseudoranges allow no offset at all does not vote.
struct Vote {
  int sat;  // index: the satellite number, every number of no satellite sharing 0
  double value;
  ClockWindow allows;
  bool votes;
};

// One end of a vote's window.
struct WindowEdge {
  double at;
  int sat;
  bool opens;
};

bool carries_pseudorange(const LUMO_OBS_DATA_S& o) {
  return std::any_of(std::begin(o.P), std::end(o.P), [](double p) { return p != 0.0; });
}

int satellite_index(int sat) { return sat >= 1 && sat <= LUMO_MAXSAT ? sat : 0; }

constexpr ClockWindow kEveryOffset = {-std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity()};

ClockWindow both(const ClockWindow& a, const ClockWindow& b) {
  return {std::max(a.lowest, b.lowest), std::min(a.highest, b.highest)};
}

// The votes of a record whose pseudoranges (ranges[from, to)) allow no offset together: one for each group of them
// that do, taken from the lowest offsets up, so that the offset taken is one all of a group allow.
void group_votes(const std::vector<JudgedRange>& ranges, size_t from, size_t to, const LUMO_OBS_DATA_S& record,
                 std::vector<Vote>& votes) {
  std::vector<const JudgedRange*> order;
  for (size_t k = from; k < to; ++k) {
    if (!ranges[k].allows.empty()) order.push_back(&ranges[k]);
  }
  std::sort(order.begin(), order.end(),
            [](const JudgedRange* a, const JudgedRange* b) { return a->allows.lowest < b->allows.lowest; });
  const int sat = satellite_index(record.sat);
  Vote group = {sat, record.P[order[0]->slot], order[0]->allows, true};
  for (size_t i = 1; i < order.size(); ++i) {
    const ClockWindow joined = both(group.allows, order[i]->allows);
    if (!joined.empty()) {
      group.allows = joined;
      continue;
    }
    votes.push_back(group);
    group = {sat, record.P[order[i]->slot], order[i]->allows, true};
  }
  votes.push_back(group);
}

// Each record's votes, from the ranges (given record by record). Its pseudoranges differ by no more than the
// signals' biases, so it mostly votes once, for the offsets they all allow. When they allow none together one of
// them at least is wrong, and each group of them that allow offsets together votes. A record whose pseudoranges
// allow no offset at all does not vote.
std::vector<Vote> record_votes(const std::vector<JudgedRange>& ranges, const LUMO_OBS_DATA_S* records) {
  std::vector<Vote> votes;
  for (size_t from = 0; from < ranges.size();) {
    const int record = ranges[from].record;
    const JudgedRange* first = nullptr;
    ClockWindow all = kEveryOffset;
    size_t to = from;
    for (; to < ranges.size() && ranges[to].record == record; ++to) {
      if (ranges[to].allows.empty()) continue;
      if (!first) first = &ranges[to];
      all = both(all, ranges[to].allows);
    }
    const LUMO_OBS_DATA_S& o = records[record];
    if (!first) {
      votes.push_back({satellite_index(o.sat), 0.0, all, false});
    } else if (!all.empty()) {
      votes.push_back({satellite_index(o.sat), o.P[first->slot], all, true});
    } else {
      group_votes(ranges, from, to, o, votes);
    }
    from = to;
  }
  return votes;
}

// No two satellites are at one range to the last bit: one value on several satellites is one channel copied over
// others (a receiver repeating its last record, say), and it votes once, as the first of them.
void voting_copies(std::vector<Vote>& votes) {
  std::vector<Vote*> order;
  for (Vote& v : votes) {
    if (v.votes) order.push_back(&v);
  }
  std::sort(order.begin(), order.end(), [](const Vote* a, const Vote* b) {
    return a->value < b->value || (a->value == b->value && a->sat < b->sat);
  });
  for (size_t i = 1; i < order.size(); ++i) {
    if (order[i]->value == order[i - 1]->value) order[i]->sat = order[i - 1]->sat;
  }
}

// The satellites of the votes, of those that vote only or of all.
int satellites(const std::vector<Vote>& votes, bool voting) {
  bool counted[LUMO_MAXSAT + 1] = {};
  int count = 0;
  for (const Vote& v : votes) {
    if ((voting && !v.votes) || counted[v.sat]) continue;
    counted[v.sat] = true;
    ++count;
  }
  return count;
}

// The offsets every vote allows; empty when two disagree or none votes.
ClockWindow common_offsets(const std::vector<Vote>& votes) {
  ClockWindow all = kEveryOffset;
  bool any = false;
  for (const Vote& v : votes) {
    if (!v.votes) continue;
    any = true;
    all = both(all, v.allows);
  }
  return any ? all : kNoOffsets;
}

// The offset the most votes allow, nearest zero among equals: the offsets are swept from lowest to highest,
// counting the satellites whose windows are open.
ClockAgreement most_allowed(const std::vector<Vote>& votes) {
  std::vector<WindowEdge> edges;
  edges.reserve(2 * votes.size());
  for (const Vote& v : votes) {
    if (!v.votes) continue;
    edges.push_back({v.allows.lowest, v.sat, true});
    edges.push_back({v.allows.highest, v.sat, false});
  }
  // Where windows meet, the one opening first, as each window holds its ends.
  std::sort(edges.begin(), edges.end(), [](const WindowEdge& a, const WindowEdge& b) {
    return a.at < b.at || (a.at == b.at && a.opens && !b.opens);
  });
  ClockAgreement agreed;
  int open[LUMO_MAXSAT + 1] = {};
  int covering = 0;
  for (size_t k = 0; k < edges.size(); ++k) {
    const WindowEdge& e = edges[k];
    if (!e.opens) {
      if (--open[e.sat] == 0) --covering;
      continue;
    }
    if (open[e.sat]++ == 0) ++covering;
    // The coverage holds up to the next edge, which exists: this window's closing one comes after it.
    const double nearest_zero = std::clamp(0.0, e.at, edges[k + 1].at);
    if (covering > agreed.agreeing ||
        (covering == agreed.agreeing && std::fabs(nearest_zero) < std::fabs(agreed.offset))) {
      agreed.agreeing = covering;
      agreed.offset = nearest_zero;
    }
  }
  return agreed;
}

}  // namespace

ClockAgreement agree(const std::vector<JudgedRange>& ranges, const LUMO_OBS_DATA_S* records) {
  std::vector<Vote> votes = record_votes(ranges, records);
  const ClockWindow common = common_offsets(votes);
  if (!common.empty()) {
    return {std::clamp(0.0, common.lowest, common.highest), satellites(votes, true), satellites(votes, false)};
  }
  voting_copies(votes);
  ClockAgreement agreed = most_allowed(votes);
  agreed.satellites = satellites(votes, false);
  return agreed;
}

std::vector<int> drop_disagreeing(const std::vector<JudgedRange>& ranges, const ClockAgreement& agreed,
                                  LUMO_OBS_DATA_S* records) {
  std::vector<int> lost;
  for (const JudgedRange& r : ranges) {
    if (r.allows.holds(agreed.offset)) continue;
    records[r.record].P[r.slot] = 0.0;
    if (lost.empty() || lost.back() != r.record) lost.push_back(r.record);
  }
  return lost;
}

int keep_possible_pseudoranges(LUMO_OBS_DATA_S* records, int n) {
  std::vector<JudgedRange> ranges;
  ranges.reserve(static_cast<size_t>(n) * LUMO_NSLOT);
  for (int i = 0; i < n; ++i) {
    const SystemRanges possible = system_ranges(records[i].sat);
    for (int f = 0; f < LUMO_NSLOT; ++f) {
      const double p = records[i].P[f];
      if (p != 0.0) ranges.push_back({i, f, offsets_anywhere(possible, p)});
    }
  }
  const std::vector<int> lost = drop_disagreeing(ranges, agree(ranges, records), records);
  bool gone[LUMO_MAXOBS] = {};
  for (int i : lost) gone[i] = !carries_pseudorange(records[i]);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (!gone[i]) records[kept++] = records[i];
  }
  return kept;
}

}  // namespace lumo::engine
