#include "matrix.hpp"

#include "lumo_rtk.h"

#include <cmath>
#include <cstdio>

namespace engine_compare {

namespace {

constexpr int kGpsGalileo = LUMO_SYS_GPS | LUMO_SYS_GAL;
constexpr int kInavOnly = 0, kFnavOnly = 1, kBothNavs = 2;  // Galileo ephemeris selections
constexpr double kClockOffset = 50e-3;                      // s, either way
constexpr double kCodeErrors[] = {10.0, 20.0, 35.0, 48.0};  // m: about the 30 m innovation gate
constexpr double kSubsetCodeError = 35.0;                   // m: the outlier of the rates fed with fewer faults

struct Rate {
  const char* name;
  int step_tenths;
  bool every_fault;  // else the subset: clean, missed epoch, outage, one outlier size
};

constexpr Rate kRates[] = {{"10hz", 1, false},   {"1s", 10, true},    {"5s", 50, true},
                           {"15s", 150, false},  {"30s", 300, true},  {"60s", 600, false}};

struct Mode {
  const char* name;
  int mode;
  bool still_only;
};

constexpr Mode kModes[] = {{"single", LUMO_PMODE_SINGLE, false},
                           {"dgps", LUMO_PMODE_DGPS, false},
                           {"kinematic", LUMO_PMODE_KINEMA, false},
                           {"moving-base", LUMO_PMODE_MOVEB, false},
                           {"ppp-kinematic", LUMO_PMODE_PPP_KINEMA, false},
                           {"ppp-static", LUMO_PMODE_PPP_STATIC, true}};

bool uses_base(int mode) { return mode >= LUMO_PMODE_DGPS && mode <= LUMO_PMODE_FIXED; }
// The modes whose position moves carry it by the motion model with dynamics on.
bool uses_dynamics(int mode) {
  return mode == LUMO_PMODE_DGPS || mode == LUMO_PMODE_KINEMA || mode == LUMO_PMODE_MOVEB ||
         mode == LUMO_PMODE_PPP_KINEMA;
}

struct SourceRow {
  const char* name;
  Source source;
  int systems;
};

// GPS alone leaves few satellites, where one bad pseudorange or a carried motion weighs most.
constexpr SourceRow kSimulated[] = {{"still", Source::kStillRover, kGpsGalileo},
                                 {"moving", Source::kMovingRover, kGpsGalileo},
                                 {"still-gps", Source::kStillRover, LUMO_SYS_GPS},
                                 {"moving-gps", Source::kMovingRover, LUMO_SYS_GPS}};

constexpr int kNameBytes = 64;
constexpr double kMillisecondsPerSecond = 1e3;

// "rover-G15-35m-60ep": the receiver, the satellite, the error and the epochs spoiled.
std::string outlier_name(const char* receiver, int prn, double error, int epochs) {
  char name[kNameBytes];
  std::snprintf(name, sizeof name, "%s-G%02d-%.0fm-%dep", receiver, prn, error, epochs);
  return name;
}

std::string clock_name(double offset) {
  char name[kNameBytes];
  std::snprintf(name, sizeof name, "clock-%s-%.0fms", offset > 0 ? "ahead" : "behind",
                std::abs(offset) * kMillisecondsPerSecond);
  return name;
}

// The faults of one mode at one rate, named.
std::vector<std::pair<std::string, Case>> faults(int mode, const Rate& rate) {
  std::vector<std::pair<std::string, Case>> out;
  Case c{};
  c.fault = Fault::kClean;
  out.emplace_back("clean", c);
  for (double error : kCodeErrors) {
    if (!rate.every_fault && error != kSubsetCodeError) continue;
    for (int epochs : {1, kLongOutlierEpochs}) {
      if (!rate.every_fault && epochs == 1) continue;
      c = Case{};
      c.fault = Fault::kRoverCode;
      c.code_error = error;
      c.fault_epochs = epochs;
      out.emplace_back(outlier_name("rover", kRoverOutlierPrn, error, epochs), c);
      if (!uses_base(mode) || !rate.every_fault) continue;
      c.fault = Fault::kBaseCode;
      out.emplace_back(outlier_name("base", kBaseOutlierPrn, error, epochs), c);
    }
  }
  if (rate.every_fault) {
    for (double offset : {kClockOffset, -kClockOffset}) {
      c = Case{};
      c.fault = Fault::kClockOffset;
      c.clock_offset = offset;
      out.emplace_back(clock_name(offset), c);
    }
  }
  c = Case{};
  c.fault = Fault::kMissedEpoch;
  out.emplace_back("missed-" + std::to_string(kMissedSecond) + "s", c);
  c.fault = Fault::kOutage;
  out.emplace_back("outage-" + std::to_string(kOutageFrom) + "-" + std::to_string(kOutageTo) + "s", c);
  return out;
}

void add_simulated(std::vector<Case>& all) {
  for (const SourceRow& source : kSimulated) {
    for (const Mode& mode : kModes) {
      if (mode.still_only && source.source != Source::kStillRover) continue;
      for (bool dynamics : {false, true}) {
        if (dynamics && !uses_dynamics(mode.mode)) continue;
        for (const Rate& rate : kRates) {
          for (auto& [fault_name, c] : faults(mode.mode, rate)) {
            c.name = std::string(source.name) + "/" + mode.name + (dynamics ? "/dyn-on/" : "/dyn-off/") + rate.name +
                     "/" + fault_name;
            c.source = source.source;
            c.mode = mode.mode;
            c.dynamics = dynamics;
            c.systems = source.systems;
            c.step_tenths = rate.step_tenths;
            c.galileo_selection = kFnavOnly;  // the simulator's Galileo records carry the F/NAV clock
            all.push_back(c);
          }
        }
      }
    }
  }
}

void add_station_days(std::vector<Case>& all) {
  const std::pair<const char*, Source> days[] = {{"esbc-day", Source::kEsbjergDay},
                                                 {"nya1-day", Source::kNyAlesundDay}};
  const std::pair<const char*, int> selections[] = {{"inav", kInavOnly}, {"fnav", kFnavOnly}, {"both", kBothNavs}};
  for (const auto& [day, source] : days) {
    for (const Mode& mode : kModes) {
      if (mode.mode != LUMO_PMODE_SINGLE && mode.mode < LUMO_PMODE_PPP_KINEMA) continue;
      for (const auto& [selection, value] : selections) {
        Case c{};
        c.name = std::string(day) + "/" + mode.name + "/dyn-off/600s/" + selection;
        c.source = source;
        c.mode = mode.mode;
        c.systems = kGpsGalileo;
        c.fault = Fault::kClean;
        c.galileo_selection = value;
        all.push_back(c);
      }
    }
  }
}

}  // namespace

std::vector<Case> matrix() {
  std::vector<Case> all;
  add_simulated(all);
  add_station_days(all);
  return all;
}

}  // namespace engine_compare
