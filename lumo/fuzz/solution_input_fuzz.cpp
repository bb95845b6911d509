// Solution text byte by byte into a ring of solutions: the NMEA decoders, status lines, reference-position
// comments, position lines in every format and time form, and the line assembly with its limits. The first
// byte picks the format, time system, time form, degree form and separator (0xFF: no options). Every solution decoded is written
// back as a line and as NMEA sentences, which must stay within their documented bounds and hold no number that is
// not finite.
#include "lumo_rtk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRing = 4;
constexpr uint8_t kDefaultsByte = 0xFF;  // reads with no options (the defaults)
constexpr int kFormats = 6;
constexpr int kTimeSystems = 3;
constexpr const char* kSeparators[] = {" ", ",", "\\t", "", " | "};
constexpr int kSeparatorCount = sizeof kSeparators / sizeof kSeparators[0];

LUMO_SOLOPT_S options_from(uint8_t b) {
  LUMO_SOLOPT_S opt = LUMO_solopt_default;
  opt.pos_format = b % kFormats;
  int rest = b / kFormats;
  opt.time_system = rest % kTimeSystems;
  rest /= kTimeSystems;
  opt.time_format = rest % 2;
  rest /= 2;
  std::snprintf(opt.separator, sizeof opt.separator, "%s", kSeparators[rest % kSeparatorCount]);
  opt.deg_format = (rest / kSeparatorCount) % 2;
  opt.out_vel = 1;
  return opt;
}

void write_back(const LUMO_SOL_S* sol, const double* ref_pos, const LUMO_SOLOPT_S& read_options) {
  static std::vector<char> text(LUMO_SOLTEXT_MAX);
  for (int format = 0; format <= 3; ++format) {
    LUMO_SOLOPT_S opt = read_options;
    opt.pos_format = format;
    if (LUMO_outsols(text.data(), sol, ref_pos, &opt) >= LUMO_SOLTEXT_MAX) std::abort();
    if (std::strstr(text.data(), "nan") || std::strstr(text.data(), "inf")) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const LUMO_SOLOPT_S opt = options_from(data[0]);
  static LUMO_SOLBUF_S buffer;
  LUMO_initsolbuf(&buffer, 1, kRing);
  buffer.time = {};
  for (size_t i = 1; i < size; ++i) {
    if (LUMO_inputsol(data[i], {}, {}, 0.0, 0, data[0] == kDefaultsByte ? nullptr : &opt, &buffer) != 1) continue;
    write_back(LUMO_getsol(&buffer, buffer.count - 1), buffer.ref_pos, opt);
  }
  LUMO_freesolbuf(&buffer);
  return 0;
}
