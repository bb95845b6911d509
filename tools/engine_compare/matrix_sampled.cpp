#include "matrix_sampled.hpp"

#include <set>
#include <utility>

namespace engine_compare {

namespace {

constexpr int kGpsAlone = LUMO_SYS_GPS;
constexpr int kThreeSystems = kGpsGalileo | LUMO_SYS_BDS;
constexpr int kFourSystems = kThreeSystems | LUMO_SYS_GLO;

constexpr DataRow kStill{"still", Source::kStillRover, kGpsGalileo};
constexpr DataRow kMoving{"moving", Source::kMovingRover, kGpsGalileo};
constexpr DataRow kStillGps{"still-gps", Source::kStillRover, kGpsAlone};
constexpr DataRow kMovingGps{"moving-gps", Source::kMovingRover, kGpsAlone};
constexpr DataRow kStillAtmosphere{"still-atmo", Source::kStillAtmosphere, kGpsGalileo};
constexpr DataRow kBaseMoving{"base-moving", Source::kMovingBase, kGpsGalileo};

// The rates the faults of the sampled cases take in turn; each block's clean cases and the rows the last reviews
// measured run at 1 s too, where a case takes four times as long as at 5 s.
const std::vector<Rate> kSampledRates{kRate5s, kRate15s, kRate30s};
const std::vector<Rate> kEveryRate{kRate1s, kRate5s, kRate15s, kRate30s, kRate60s};

// The rates a station stretch and sim-static are fed at: every epoch of their data.
constexpr Rate kStretchRate{"30s", 0, true, 0, 0};
constexpr Rate kSimStaticRate{"300s", 0, true, 0, 0};

constexpr double kSlipCycles = 1.0;                 // the smallest slip: what only the phase checks can see
constexpr double kGate = 35.0;                      // m: beyond the 30 m innovation gate, as the first matrix's outlier
constexpr double kFarBeyond = 500.0;                // m
constexpr double kBelowGate = 10.0;                 // m
constexpr int kOneMinute = 60, kFiveMinutes = 300;  // s
// On the station days, a slip that the float PPP solution, a metre or two off, shows when it is missed: metres of
// the iono-free phase.
constexpr double kStretchSlipCycles = 20.0;

// The rows of one block: every fault at every (data, mode) it fits, at one of the rates in turn (the rate moves on
// by one with each data row, mode and fault, so that each fault meets each rate somewhere), or at each rate.
// Where the mode carries a motion both dynamics run, so that each dynamics-on case has its twin.
struct Block {
  std::vector<DataRow> data;
  std::vector<Mode> modes;
  std::vector<Rate> rates;
  std::vector<NamedFault> faults;
  bool every_rate = false;
};

bool fits(const DataRow& data, const Mode& mode) {
  if (data.source == Source::kMovingBase) return mode.mode == LUMO_PMODE_MOVEB;
  if (uses_base(mode.mode) && !is_simulated_pair(data.source)) return false;
  return !(holds_rover_still(mode.mode) && data.source == Source::kMovingRover);
}

class Sampler {
 public:
  explicit Sampler(std::vector<Case>& all) : all_(all) {
    for (const Case& c : all) names_.insert(c.name);
  }

  void add(const Block& block) {
    for (size_t a = 0; a < block.data.size(); ++a) {
      for (size_t b = 0; b < block.modes.size(); ++b) {
        if (!fits(block.data[a], block.modes[b])) continue;
        for (size_t j = 0; j < block.faults.size(); ++j) {
          if (!applies(block.faults[j], block.data[a], block.modes[b].mode)) continue;
          if (block.every_rate) {
            for (const Rate& rate : block.rates) add(block.data[a], block.modes[b], rate, block.faults[j]);
          } else {
            add(block.data[a], block.modes[b], block.rates[(a + b + j) % block.rates.size()], block.faults[j]);
          }
        }
      }
    }
  }

 private:
  void add(const DataRow& data, const Mode& mode, const Rate& rate, const NamedFault& fault) {
    for (bool dynamics : {false, true}) {
      if (dynamics && !uses_dynamics(mode.mode)) continue;
      Case c = make_case(data, mode, dynamics, rate, fault);
      if (names_.insert(c.name).second) all_.push_back(std::move(c));
    }
  }

  std::vector<Case>& all_;
  std::set<std::string> names_;
};

std::vector<NamedFault> without_clean(std::vector<NamedFault> faults) {
  faults.erase(faults.begin());
  return faults;
}

// The static and fixed modes, on the still rover, with the first matrix's faults.
void add_held_modes(Sampler& s) {
  const std::vector<DataRow> data{kStill, kStillGps};
  const std::vector<Mode> modes{kStatic, kFixed};
  s.add({data, modes, kEveryRate, {clean()}, true});
  s.add({data, modes, kSampledRates, without_clean(first_faults(LUMO_PMODE_STATIC, kRate1s))});
}

// Several satellites' codes bad at once, other satellites than the first matrix's and sizes between its own,
// either sign; the rows the last reviews measured are pinned.
void add_codes(Sampler& s) {
  const NamedFault rover_two = code(Receiver::kRover, {spoil("G20", kGate), spoil("G05", -kGate)}, kLongOutlierEpochs);
  const NamedFault base_two = code(Receiver::kBase, {spoil("G15", kGate), spoil("G05", kGate)}, kLongOutlierEpochs);
  const NamedFault base_two_far =
      code(Receiver::kBase, {spoil("G05", kFarBeyond), spoil("G24", -kFarBeyond)}, kLongOutlierEpochs);
  const std::vector<NamedFault> faults{
      rover_two,
      base_two,
      base_two_far,
      code(Receiver::kRover, {spoil("G05", kGate), spoil("G20", kGate), spoil("G24", kGate)}, kLongOutlierEpochs),
      code(Receiver::kBase, {spoil("G05", 33.0), spoil("G15", -33.0), spoil("G24", 33.0)}, 1),
      code(Receiver::kBase, {spoil("G30", 31.0)}, kLongOutlierEpochs),
      code(Receiver::kBase, {spoil("G30", 33.0)}, 1),
      code(Receiver::kRover, {spoil("G20", -33.0)}, kLongOutlierEpochs),
  };
  s.add({{kStill, kMoving, kStillGps, kMovingGps},
         {kSingle, kDgps, kKinematic, kStatic, kMovingBaseMode, kFixed, kPppKinematic},
         {kRate5s, kRate15s, kRate30s, kRate60s},
         faults});
  s.add({{kStillGps, kMovingGps}, {kDgps, kKinematic}, {kRate1s}, {base_two}, true});
  s.add({{kStill, kMoving}, {kKinematic}, {kRate1s}, {rover_two}, true});
  s.add({{kStillGps, kMovingGps}, {kDgps}, {kRate30s}, {base_two_far}, true});
  s.add({{kStill, kMoving}, {kKinematic}, {kRate5s}, {base_two_far}, true});
}

// Cycle slips: one satellite, three at once, on the base, flagged by the loss-of-lock indicator alone, a half cycle.
void add_slips(Sampler& s) {
  s.add({{kStill, kMoving, kStillGps, kMovingGps, kStillAtmosphere},
         {kKinematic, kStatic, kMovingBaseMode, kFixed, kPppKinematic, kPppStatic},
         kSampledRates,
         {slip(Receiver::kRover, {spoil("G20", kSlipCycles)}),
          slip(Receiver::kRover, {spoil("G05", kSlipCycles), spoil("G20", kSlipCycles), spoil("G24", kSlipCycles)}),
          slip(Receiver::kBase, {spoil("G30", kSlipCycles)}), loss_of_lock(Receiver::kRover, "G20"),
          half_cycle(Receiver::kRover, "G20")}});
}

// The base's clock off, as far as the rover's in the first matrix and less.
void add_base_clocks(Sampler& s) {
  constexpr double kNear = 15e-3, kFar = 50e-3;  // s
  s.add({{kStill, kMoving, kStillGps, kMovingGps},
         {kDgps, kKinematic, kStatic, kMovingBaseMode, kFixed},
         kSampledRates,
         {clock_offset(Receiver::kBase, kNear), clock_offset(Receiver::kBase, kFar),
          clock_offset(Receiver::kBase, -kFar)}});
}

// Codes spoiled for one and five minutes in PPP, whatever the rate; the rows the last review measured are pinned.
void add_ppp_spoils(Sampler& s) {
  const NamedFault minute = code(Receiver::kRover, {spoil("G20", kGate)}, 0, kOneMinute);
  const NamedFault lowered_minute = code(Receiver::kRover, {spoil("G15", -kGate)}, 0, kOneMinute);
  const NamedFault below_gate = code(Receiver::kRover, {spoil("G15", kBelowGate)}, 0, kFiveMinutes);
  s.add({{kStill, kMoving, kStillGps, kMovingGps, kStillAtmosphere},
         {kPppKinematic, kPppStatic},
         {kRate5s, kRate15s, kRate30s, kRate60s},
         {minute, lowered_minute, below_gate,
          code(Receiver::kRover, {spoil("G05", kGate), spoil("G20", kGate)}, 0, kFiveMinutes)}});
  s.add({{kMoving}, {kPppKinematic}, {kRate30s}, {minute}, true});
  s.add({{kMoving}, {kPppKinematic}, {kRate15s}, {lowered_minute}, true});
  s.add({{kStill}, {kPppKinematic}, {kRate30s}, {below_gate}, true});
}

// The folder with ionosphere and troposphere, in every mode, with the first matrix's faults.
void add_atmosphere(Sampler& s) {
  const std::vector<Mode> modes{kSingle,         kDgps,  kKinematic,    kStatic,
                                kMovingBaseMode, kFixed, kPppKinematic, kPppStatic};
  s.add({{kStillAtmosphere}, modes, kEveryRate, {clean()}, true});
  std::vector<NamedFault> faults;
  for (double error : {20.0, 48.0}) {
    for (int epochs : {1, kLongOutlierEpochs}) {
      faults.push_back(code(Receiver::kRover, {spoil("G15", error)}, epochs));
      faults.push_back(code(Receiver::kBase, {spoil("G30", error)}, epochs));
    }
  }
  for (const NamedFault& f : without_clean(first_faults(LUMO_PMODE_DGPS, kRate1s))) {
    if (f.fault.fault != Fault::kCode) faults.push_back(f);
  }
  s.add({{kStillAtmosphere}, modes, kSampledRates, faults});
}

// The moving receiver as the base of the still rover.
void add_moving_base(Sampler& s) {
  s.add({{kBaseMoving}, {kMovingBaseMode}, kEveryRate, {clean()}, true});
  s.add({{kBaseMoving},
         {kMovingBaseMode},
         kSampledRates,
         {missed_epoch(), outage(), code(Receiver::kBase, {spoil("G05", kGate)}, kLongOutlierEpochs),
          code(Receiver::kBase, {spoil("G30", kGate)}, 1),
          code(Receiver::kRover, {spoil("G15", kGate)}, kLongOutlierEpochs),
          code(Receiver::kBase, {spoil("G15", kGate), spoil("G05", kGate)}, kLongOutlierEpochs),
          slip(Receiver::kBase, {spoil("G30", kSlipCycles)}), slip(Receiver::kRover, {spoil("G20", kSlipCycles)}),
          clock_offset(Receiver::kBase, 50e-3)}});
}

// sim-static's GPS, Galileo and BeiDou together (its GLONASS records have ephemerides for the first half hour
// alone; the Esbjerg stretch feeds GLONASS), and BeiDou alone; a code and a slip on one system and on all three.
void add_sim_static(Sampler& s) {
  const std::vector<Spoil> three{spoil("G30", kGate), spoil("E24", kGate), spoil("C10", kGate)};
  std::vector<Spoil> three_slips = three;
  for (Spoil& each : three_slips) each.size = kSlipCycles;
  s.add({{{"sim-static", Source::kSimStatic, kThreeSystems},
          {"sim-static-bds", Source::kSimStatic, LUMO_SYS_BDS},
          {"sim-static-atmo", Source::kSimStaticAtmosphere, kThreeSystems}},
         {kSingle, kPppKinematic, kPppStatic},
         {kSimStaticRate},
         {clean(), code(Receiver::kRover, {spoil("C10", kGate)}, 1), code(Receiver::kRover, three, 1),
          slip(Receiver::kRover, {spoil("C10", kSlipCycles)}), slip(Receiver::kRover, three_slips)},
         true});
}

// Two hours of a station day at its own 30 s, where the phase checks can work, with every system its navigation
// files carry: slips of GPS satellites and of the other systems', a loss of lock, a half cycle and one and five
// minutes of a bad code.
void add_stretch(Sampler& s, const DataRow& data, const char* one, const char* two, const char* three,
                 std::vector<Spoil> other_systems) {
  s.add(
      {{data},
       {kSingle, kPppKinematic, kPppStatic},
       {kStretchRate},
       {clean(), slip(Receiver::kRover, {spoil(one, kStretchSlipCycles)}),
        slip(Receiver::kRover,
             {spoil(two, kStretchSlipCycles), spoil(one, kStretchSlipCycles), spoil(three, kStretchSlipCycles)}),
        loss_of_lock(Receiver::kRover, one), half_cycle(Receiver::kRover, one),
        code(Receiver::kRover, {spoil(one, kGate)}, 0, kOneMinute),
        code(Receiver::kRover, {spoil(one, kGate)}, 0, kFiveMinutes), slip(Receiver::kRover, std::move(other_systems))},
       true});
}

void add_stations(std::vector<Case>& all, Sampler& s) {
  add_stretch(s, {"esbc-2h", Source::kEsbjergStretch, kFourSystems}, "G15", "G05", "G30",
              {spoil("R11", kStretchSlipCycles), spoil("C20", kStretchSlipCycles)});
  add_stretch(s, {"nya1-2h", Source::kNyAlesundStretch, kThreeSystems}, "G15", "G13", "G30",
              {spoil("E07", kStretchSlipCycles), spoil("C22", kStretchSlipCycles)});
  add_station_days({"esbc-day-gal", Source::kEsbjergDay, LUMO_SYS_GAL}, all);
  add_station_days({"nya1-day-gal", Source::kNyAlesundDay, LUMO_SYS_GAL}, all);
  add_station_days({"nya1-day-gec", Source::kNyAlesundDay, kThreeSystems}, all);
}

}  // namespace

void add_station_days(const DataRow& day, std::vector<Case>& all) {
  constexpr Rate kDayRate{"600s", 0, true, 0, 0};
  const std::pair<const char*, int> selections[] = {{"inav", kInavOnly}, {"fnav", kFnavOnly}, {"both", kBothNavs}};
  for (const Mode& mode : {kSingle, kPppKinematic, kPppStatic}) {
    for (const auto& [selection, value] : selections) {
      NamedFault fault = clean();
      fault.name = selection;
      Case c = make_case(day, mode, false, kDayRate, fault);
      c.galileo_selection = value;
      all.push_back(c);
    }
  }
}

void add_sampled(std::vector<Case>& all) {
  Sampler s(all);
  add_held_modes(s);
  add_codes(s);
  add_slips(s);
  add_base_clocks(s);
  add_ppp_spoils(s);
  add_atmosphere(s);
  add_moving_base(s);
  add_sim_static(s);
  add_stations(all, s);
}

}  // namespace engine_compare
