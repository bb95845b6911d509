// The positioning base's readers of file text over arbitrary lines: time and number columns, satellite ids,
// observation codes and path templates. The first two bytes choose the column window; the rest is the text.
#include "lumo_rtk_files.h"
#include "lumo_rtk_signals.h"
#include "lumo_rtk_time.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Positions and widths up to 300 reach past the 255-character column limit.
  const int position = data[0] * 300 / 255;
  const int width = data[1] * 300 / 255;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);  // cut at a NUL as C text is
  LUMO_TIME_S t{};
  LUMO_str2time(text.c_str(), position, width, &t);
  char time_text[LUMO_TIME_STR_SIZE];
  LUMO_time2str(t, time_text, width % 16);
  LUMO_str2num(text.c_str(), position, width);
  LUMO_satid2no(text.c_str());
  LUMO_obs2code(text.c_str());
  static const double kEpoch[6] = {2023, 1, 8, 10, 0, 0};
  char path[LUMO_PATH_SIZE];
  LUMO_reppath(text.c_str(), path, LUMO_epoch2time(kEpoch), "ROVER", "BASE");
  LUMO_reppath(text.c_str(), path, LUMO_TIME_S{}, text.c_str(), "");
  return 0;
}
