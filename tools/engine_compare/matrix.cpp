#include "matrix.hpp"

#include "matrix_parts.hpp"
#include "matrix_sampled.hpp"

namespace engine_compare {

namespace {

constexpr Rate kRates[] = {kRate10Hz, kRate1s, kRate5s, kRate15s, kRate30s, kRate60s};

struct FirstMode {
  Mode mode;
  bool still_only;
};

constexpr FirstMode kModes[] = {{kSingle, false},         {kDgps, false},         {kKinematic, false},
                                {kMovingBaseMode, false}, {kPppKinematic, false}, {kPppStatic, true}};

// GPS alone leaves few satellites, where one bad pseudorange or a carried motion weighs most.
constexpr DataRow kSimulated[] = {{"still", Source::kStillRover, kGpsGalileo},
                                  {"moving", Source::kMovingRover, kGpsGalileo},
                                  {"still-gps", Source::kStillRover, LUMO_SYS_GPS},
                                  {"moving-gps", Source::kMovingRover, LUMO_SYS_GPS}};

void add_simulated(std::vector<Case>& all) {
  for (const DataRow& data : kSimulated) {
    for (const FirstMode& mode : kModes) {
      if (mode.still_only && data.source != Source::kStillRover) continue;
      for (bool dynamics : {false, true}) {
        if (dynamics && !uses_dynamics(mode.mode.mode)) continue;
        for (const Rate& rate : kRates) {
          for (const NamedFault& fault : first_faults(mode.mode.mode, rate)) {
            all.push_back(make_case(data, mode.mode, dynamics, rate, fault));
          }
        }
      }
    }
  }
}

}  // namespace

std::vector<Case> matrix() {
  std::vector<Case> all;
  add_simulated(all);
  for (const DataRow& day : {DataRow{"esbc-day", Source::kEsbjergDay, kGpsGalileo},
                             DataRow{"nya1-day", Source::kNyAlesundDay, kGpsGalileo}}) {
    add_station_days(day, all);
  }
  add_sampled(all);
  return all;
}

}  // namespace engine_compare
