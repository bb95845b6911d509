// Names of the NMEA signal ids per system: "band signal", or the signal alone where band and signal agree.
#include "lumo_nmea.h"

#include "debug.hpp"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using lumo::kNullPointer;
constexpr const char* kUnknownSystem = "%s returning LUMO_ERROR_EPARM: unknown system.\n";
constexpr const char* kSig2Str = "LUMO_NMEA_Sig2Str";
constexpr const char* kReserved = "Reserved";

struct SystemSignals {
  int system;
  const char* const* names;
  size_t count;  // ids 0..count-1 have a name; an id in range without one is "Reserved"
};

// Each table runs to the last id the system defines; nullptr marks an id without a signal.
constexpr const char* kGps[] = {"-",      "L1 C/A", "L1 P(Y)", "L1 M", "L2 P(Y)",
                                "L2 C-M", "L2 C-L", "L5 I",    "L5 Q", nullptr};
constexpr const char* kGlonass[] = {"-", "G1 C/A", "G1 P", "G2 C/A", "G2 P", nullptr};
constexpr const char* kGalileo[] = {"-", "E5a", "E5b", "E5ab E5a+b", "E6 A", "E6 BC", "L1 A", "L1 BC", nullptr};
constexpr const char* kQzss[] = {"-",        "L1 C/A", "L1 L1C(D)", "L1 L1C(P)", "L1 LIS", "L2 L2C-M",
                                 "L2 L2C-L", "L5 I",   "L5 Q",      "L6 L6D",    "L6 L6E", nullptr};
constexpr const char* kBeidou[] = {"-",          "B1 I", "B1 Q", "B1 C", "B1 A", "B2a B2-a", "B2b B2-b",
                                   "B2ab B2a+b", "B3 I", "B3 Q", "B3 A", "B2 I", "B2 Q",     nullptr};
constexpr const char* kNavic[] = {"-", "L5 SPS", "S SPS", "L5 RS", "S RS", "L1 SPS", nullptr};

constexpr SystemSignals kSystems[] = {
    {LUMO_NMEA_SYS_GPS, kGps, std::size(kGps)},
    {LUMO_NMEA_SYS_GLONASS, kGlonass, std::size(kGlonass)},
    {LUMO_NMEA_SYS_GALILEO, kGalileo, std::size(kGalileo)},
    {LUMO_NMEA_SYS_QZSS, kQzss, std::size(kQzss)},
    {LUMO_NMEA_SYS_BEIDOU, kBeidou, std::size(kBeidou)},
    {LUMO_NMEA_SYS_NAVIC, kNavic, std::size(kNavic)},
};

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_NMEA_Sig2Str(int system, int signal_id, char* buf) {
  if (!buf) return lumo::fail(LUMO_ERROR_EPARM, kNullPointer, kSig2Str);
  for (const SystemSignals& entry : kSystems) {
    if (entry.system != system) continue;
    if (signal_id < 0 || static_cast<size_t>(signal_id) >= entry.count) {
      std::snprintf(buf, LUMO_NMEA_SIGNAL_NAME_CAPACITY, "%d", signal_id);
    } else {
      const char* name = entry.names[signal_id];
      std::strcpy(buf, name ? name : kReserved);
    }
    return LUMO_OK;
  }
  return lumo::fail(LUMO_ERROR_EPARM, kUnknownSystem, kSig2Str);
}

}  // extern "C"
