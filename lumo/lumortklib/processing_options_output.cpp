// The processing options as comment lines of solution text.
#include "bounded_text.hpp"
#include "solution_text.hpp"

#include <cstdio>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr int kAntennaTypeWidth = 21;

// A name table: the names of the values from 0 on; any other value has an empty name.
template <size_t N>
const char* name_of(const char* const (&names)[N], int value) {
  return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "";
}

constexpr const char* kModeNames[] = {"Single", "DGPS",          "Kinematic",  "Static",   "Moving-Base",
                                      "Fixed",  "PPP Kinematic", "PPP Static", "PPP Fixed"};
constexpr const char* kFrequencyNames[] = {"L1", "L1+2", "L1+2+3", "L1+2+3+4", "L1+2+3+4+5", "L1+2+3+4+5+6"};
constexpr const char* kSolutionNames[] = {"Forward", "Backward", "Combined"};
constexpr const char* kIonosphereNames[] = {"OFF",          "Broadcast", "SBAS",          "Iono-Free LC",
                                            "Estimate TEC", "IONEX TEC", "QZSS Broadcast"};
constexpr const char* kTroposphereNames[] = {"OFF", "Saastamoinen", "SBAS", "Estimate ZTD", "Estimate ZTD+Grad"};
constexpr const char* kEphemerisNames[] = {"Broadcast", "Precise", "Broadcast+SBAS", "Broadcast+SSR APC",
                                           "Broadcast+SSR CoM"};
constexpr const char* kArNames[] = {"OFF", "Continuous", "Instantaneous", "Fix and Hold"};
constexpr const char* kGloArNames[] = {"OFF", "ON"};

struct SystemName {
  int bit;
  const char* name;
};
constexpr SystemName kSystems[] = {{LUMO_SYS_GPS, "GPS"},  {LUMO_SYS_GLO, "GLONASS"}, {LUMO_SYS_GAL, "Galileo"},
                                   {LUMO_SYS_QZS, "QZSS"}, {LUMO_SYS_BDS, "BDS"},     {LUMO_SYS_IRN, "NavIC"},
                                   {LUMO_SYS_SBS, "SBAS"}};

enum Receiver { kRover = 0, kBase = 1 };

const char* on_off(int value) { return value ? "on" : "off"; }

int options_text(char* buff, const LUMO_PRCOPT_S& opt) {
  BoundedText out(buff, LUMO_PRCOPT_TEXT_MAX);
  const int mode = opt.mode;
  const bool relative = mode >= LUMO_PMODE_DGPS && mode <= LUMO_PMODE_FIXED;
  const bool carrier = mode >= LUMO_PMODE_KINEMA && mode <= LUMO_PMODE_FIXED;
  out.add("%s pos mode  : %s\r\n", kCommentMark, name_of(kModeNames, mode));
  if (relative) out.add("%s freqs     : %s\r\n", kCommentMark, name_of(kFrequencyNames, opt.freq_count - 1));
  if (mode > LUMO_PMODE_SINGLE) out.add("%s solution  : %s\r\n", kCommentMark, name_of(kSolutionNames, opt.sol_type));
  out.add("%s elev mask : %.1f deg\r\n", kCommentMark, opt.elev_mask * kDegreesPerRadian);
  if (mode > LUMO_PMODE_SINGLE) {
    out.add("%s dynamics  : %s\r\n", kCommentMark, on_off(opt.dynamics));
    out.add("%s tidecorr  : %s\r\n", kCommentMark, on_off(opt.tide_correction));
  }
  if (mode <= LUMO_PMODE_FIXED) out.add("%s ionos opt : %s\r\n", kCommentMark, name_of(kIonosphereNames, opt.iono_option));
  out.add("%s tropo opt : %s\r\n", kCommentMark, name_of(kTroposphereNames, opt.trop_option));
  out.add("%s ephemeris : %s\r\n", kCommentMark, name_of(kEphemerisNames, opt.eph_option));
  out.add("%s navi sys  :", kCommentMark);
  for (const SystemName& system : kSystems) {
    if (opt.nav_systems & system.bit) out.add(" %s", system.name);
  }
  out.add("\r\n");
  if (carrier) {
    out.add("%s amb res   : %s\r\n", kCommentMark, name_of(kArNames, opt.ar_mode));
    if (opt.nav_systems & LUMO_SYS_GLO) out.add("%s amb glo   : %s\r\n", kCommentMark, name_of(kGloArNames, opt.glo_ar_mode));
    if (opt.ar_thresholds[0] > 0.0) out.add("%s val thres : %.1f\r\n", kCommentMark, opt.ar_thresholds[0]);
  }
  if (mode == LUMO_PMODE_MOVEB && opt.baseline[0] > 0.0) {
    out.add("%s baseline  : %.4f %.4f m\r\n", kCommentMark, opt.baseline[0], opt.baseline[1]);
  }
  for (int receiver = kRover; receiver <= kBase; ++receiver) {
    if (mode == LUMO_PMODE_SINGLE || (receiver == kBase && !relative)) continue;
    const char* type = opt.antenna_type[receiver];
    const double* delta = opt.antenna_delta[receiver];
    out.add("%s antenna%d  : %-*.*s (%7.4f %7.4f %7.4f)\r\n", kCommentMark, receiver + 1, kAntennaTypeWidth,
            static_cast<int>(strnlen(type, LUMO_ANT_TEXT_SIZE - 1)), type, delta[0], delta[1], delta[2]);
  }
  return out.length();
}

static_assert(LUMO_PRCOPT_TEXT_MAX <= LUMO_SOLFILE_BUFFER, "the file variant's buffer holds the worst case");

}  // namespace
}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_outprcopts(char* buff, const LUMO_PRCOPT_S* opt) {
  if (!buff) return 0;
  if (!opt) {
    buff[0] = '\0';
    return 0;
  }
  return lumo::engine::options_text(buff, *opt);
}

LUMO_EXPORT void LUMO_outprcopt(FILE* fp, const LUMO_PRCOPT_S* opt) {
  if (!fp) return;
  char text[LUMO_SOLFILE_BUFFER];
  lumo::engine::write_text(fp, text, LUMO_outprcopts(text, opt));
}

}  // extern "C"
