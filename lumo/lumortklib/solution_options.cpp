// The defaults of the solution output options, the names of stream formats and the separator rule.
#include "solution_text.hpp"

#include <cstring>

extern "C" {

const LUMO_SOLOPT_S LUMO_solopt_default = {
    0,          // latitude/longitude/height
    0,          // GPS time
    1,          // calendar date and time
    3,          // decimals
    0,          // decimal degrees
    1,          // legend line
    0, 0, 0, 0, 0, 0, 0, 0,
    {0.0, 0.0}, // NMEA every solution
    " ",
    "",
    0.0,
};

const char* const LUMO_formatstrs[LUMO_FORMAT_NAMES] = {
    "RTCM 2",       "RTCM 3",  "NovAtel OEM7", "NovAtel OEM3",   "u-blox UBX", "Superstar II",
    "Hemisphere",   "SkyTraq", "Javad GREIS",  "NVS BINR",       "BINEX",      "Trimble RT17",
    "Septentrio SBF", "RINEX", "SP3",          "RINEX CLK",      "SBAS",       "NMEA 0183"};

}  // extern "C"

namespace lumo::engine {

Separator::Separator(const LUMO_SOLOPT_S& opt) {
  const size_t given = strnlen(opt.separator, LUMO_SOL_SEPARATOR_MAX);
  if (given == 0) {
    std::strcpy(text, " ");
  } else if (given == 2 && opt.separator[0] == '\\' && opt.separator[1] == 't') {
    std::strcpy(text, "\t");
  } else {
    std::memcpy(text, opt.separator, given);
    text[given] = '\0';
  }
  length = static_cast<int>(std::strlen(text));
}

}  // namespace lumo::engine
