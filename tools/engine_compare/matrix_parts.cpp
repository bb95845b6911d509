#include "matrix_parts.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace engine_compare {

namespace {

constexpr double kClockOffset = 50e-3;                      // s, either way
constexpr double kCodeErrors[] = {10.0, 20.0, 35.0, 48.0};  // m: about the 30 m innovation gate
constexpr double kSubsetCodeError = 35.0;                   // m: the outlier of the rates fed with fewer faults
// GPS satellites seen by both receivers above 40 degrees all run.
constexpr const char* kRoverOutlier = "G15";
constexpr const char* kBaseOutlier = "G30";

constexpr int kNameBytes = 64;
constexpr double kMillisecondsPerSecond = 1e3;

const char* receiver_name(Receiver receiver) { return receiver == Receiver::kRover ? "rover" : "base"; }

std::string satellites_name(const std::vector<Spoil>& spoils) {
  std::string name;
  for (const Spoil& s : spoils) {
    char id[8] = "";
    LUMO_satno2id(s.sat, id);
    name += std::string("-") + id;
  }
  return name;
}

// "35m" when every size is +35, "neg35m" when every one is -35, "pm35m" when they alternate from +35.
std::string sizes_name(const std::vector<Spoil>& spoils) {
  const double size = std::fabs(spoils.front().size);
  bool raised = true, lowered = true, alternating = true;
  for (size_t i = 0; i < spoils.size(); ++i) {
    if (std::fabs(spoils[i].size) != size) throw std::logic_error("spoils of several sizes");
    raised = raised && spoils[i].size > 0;
    lowered = lowered && spoils[i].size < 0;
    alternating = alternating && (spoils[i].size > 0) == (i % 2 == 0);
  }
  if (!raised && !lowered && !alternating) throw std::logic_error("spoils of mixed signs");
  char name[kNameBytes];
  std::snprintf(name, sizeof name, "%s%.0fm", raised ? "" : lowered ? "neg" : "pm", size);
  return name;
}

std::string span_name(int epochs, int seconds) {
  char name[kNameBytes];
  if (seconds) {
    std::snprintf(name, sizeof name, "for%ds", seconds);
  } else {
    std::snprintf(name, sizeof name, "%dep", epochs);
  }
  return name;
}

NamedFault named(std::string name, Fault kind, Receiver receiver = Receiver::kRover, std::vector<Spoil> spoils = {}) {
  NamedFault f{std::move(name), Case{}};
  f.fault.fault = kind;
  f.fault.receiver = receiver;
  f.fault.spoils = std::move(spoils);
  return f;
}

}  // namespace

bool is_simulated_pair(Source source) {
  return source == Source::kStillRover || source == Source::kMovingRover || source == Source::kStillAtmosphere ||
         source == Source::kMovingBase;
}

bool uses_base(int mode) { return mode >= LUMO_PMODE_DGPS && mode <= LUMO_PMODE_FIXED; }

bool uses_phase(int mode) { return mode >= LUMO_PMODE_KINEMA; }

bool uses_dynamics(int mode) {
  return mode == LUMO_PMODE_DGPS || mode == LUMO_PMODE_KINEMA || mode == LUMO_PMODE_MOVEB ||
         mode == LUMO_PMODE_PPP_KINEMA;
}

bool holds_rover_still(int mode) {
  return mode == LUMO_PMODE_STATIC || mode == LUMO_PMODE_FIXED || mode == LUMO_PMODE_PPP_STATIC;
}

Spoil spoil(const char* id, double size) {
  const int sat = LUMO_satid2no(id);
  if (sat <= 0) throw std::logic_error(std::string("no satellite ") + id);
  return {sat, size};
}

NamedFault clean() { return named("clean", Fault::kClean); }

NamedFault code(Receiver receiver, std::vector<Spoil> spoils, int epochs, int seconds) {
  std::string name =
      receiver_name(receiver) + satellites_name(spoils) + "-" + sizes_name(spoils) + "-" + span_name(epochs, seconds);
  NamedFault f = named(std::move(name), Fault::kCode, receiver, std::move(spoils));
  f.fault.fault_epochs = seconds ? 0 : epochs;
  f.fault.fault_seconds = seconds;
  return f;
}

NamedFault slip(Receiver receiver, std::vector<Spoil> spoils) {
  char cycles[kNameBytes];
  std::snprintf(cycles, sizeof cycles, "-%gcyc", spoils.front().size);
  std::string name = receiver_name(receiver) + std::string("-slip") + satellites_name(spoils) + cycles;
  return named(std::move(name), Fault::kSlip, receiver, std::move(spoils));
}

NamedFault loss_of_lock(Receiver receiver, const char* id) {
  const std::vector<Spoil> spoils{spoil(id, 0.0)};
  return named(receiver_name(receiver) + std::string("-lli") + satellites_name(spoils), Fault::kLossOfLock, receiver,
               spoils);
}

NamedFault half_cycle(Receiver receiver, const char* id) {
  const std::vector<Spoil> spoils{spoil(id, 0.5)};
  return named(receiver_name(receiver) + std::string("-half") + satellites_name(spoils), Fault::kHalfCycle, receiver,
               spoils);
}

NamedFault clock_offset(Receiver receiver, double seconds) {
  char name[kNameBytes];
  std::snprintf(name, sizeof name, "%sclock-%s-%.0fms", receiver == Receiver::kBase ? "base-" : "",
                seconds > 0 ? "ahead" : "behind", std::fabs(seconds) * kMillisecondsPerSecond);
  NamedFault f = named(name, Fault::kClockOffset, receiver);
  f.fault.clock_offset = seconds;
  return f;
}

NamedFault missed_epoch() { return named("missed-" + std::to_string(kMissedSecond) + "s", Fault::kMissedEpoch); }

NamedFault outage() {
  return named("outage-" + std::to_string(kOutageFrom) + "-" + std::to_string(kOutageTo) + "s", Fault::kOutage);
}

bool applies(const NamedFault& fault, const DataRow& data, int mode) {
  const Fault kind = fault.fault.fault;
  if (fault.fault.receiver == Receiver::kBase && !uses_base(mode)) return false;
  const bool phase = kind == Fault::kSlip || kind == Fault::kLossOfLock || kind == Fault::kHalfCycle;
  if (phase && !uses_phase(mode)) return false;
  const bool timed = kind == Fault::kMissedEpoch || kind == Fault::kOutage;
  if ((timed || kind == Fault::kClockOffset) && !is_simulated_pair(data.source)) return false;
  for (const Spoil& s : fault.fault.spoils) {
    if (!(LUMO_satsys(s.sat, nullptr) & data.systems)) return false;
  }
  return true;
}

std::vector<NamedFault> first_faults(int mode, const Rate& rate) {
  std::vector<NamedFault> out{clean()};
  for (double error : kCodeErrors) {
    if (!rate.every_fault && error != kSubsetCodeError) continue;
    for (int epochs : {1, kLongOutlierEpochs}) {
      if (!rate.every_fault && epochs == 1) continue;
      out.push_back(code(Receiver::kRover, {spoil(kRoverOutlier, error)}, epochs));
      if (!uses_base(mode) || !rate.every_fault) continue;
      out.push_back(code(Receiver::kBase, {spoil(kBaseOutlier, error)}, epochs));
    }
  }
  if (rate.every_fault) {
    for (double offset : {kClockOffset, -kClockOffset}) out.push_back(clock_offset(Receiver::kRover, offset));
  }
  out.push_back(missed_epoch());
  out.push_back(outage());
  return out;
}

Case make_case(const DataRow& data, const Mode& mode, bool dynamics, const Rate& rate, const NamedFault& fault) {
  Case c = fault.fault;
  c.name =
      std::string(data.name) + "/" + mode.name + (dynamics ? "/dyn-on/" : "/dyn-off/") + rate.name + "/" + fault.name;
  c.source = data.source;
  c.mode = mode.mode;
  c.dynamics = dynamics;
  c.systems = data.systems;
  c.step_tenths = rate.step_tenths;
  c.first_second = rate.first_second;
  c.last_second = rate.last_second;
  // The simulator's Galileo records carry the F/NAV clock; the station days take both records.
  c.galileo_selection =
      is_simulated_pair(data.source) || data.source == Source::kSimStatic || data.source == Source::kSimStaticAtmosphere
          ? kFnavOnly
          : kBothNavs;
  return c;
}

}  // namespace engine_compare
