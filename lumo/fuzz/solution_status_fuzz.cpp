// Arbitrary lines through the decoder of solution status lines and the reader of solution file headers: the
// options a header leaves must stay usable (a terminated separator, known formats), and every status record
// decoded must name a satellite and hold finite directions and residuals.
#include "../lumortklib/solution_text.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kLineMax = LUMO_SOL_LINE_SIZE - 1;

void check(const LUMO_SOLOPT_S& opt) {
  if (strnlen(opt.separator, sizeof opt.separator) > 1 || opt.pos_format < 0 || opt.pos_format > 5 ||
      opt.time_system < 0 || opt.time_system > 2) {
    std::abort();
  }
}

bool usable(const LUMO_SOLSTAT_S& stat) {
  return stat.satellite > 0 && stat.satellite <= LUMO_MAXSAT && std::isfinite(stat.azimuth) &&
         std::isfinite(stat.elevation) && std::isfinite(stat.code_residual) && std::isfinite(stat.phase_residual);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LUMO_SOLOPT_S opt = LUMO_solopt_default;
  static char line[LUMO_SOL_LINE_SIZE];
  for (size_t at = 0; at < size;) {
    size_t n = 0;
    while (at < size && data[at] != '\n' && n < kLineMax) line[n++] = static_cast<char>(data[at++]);
    if (at < size && data[at] == '\n') ++at;
    line[n] = '\0';
    LUMO_SOLSTAT_S stat;
    if (lumo::engine::decode_solstat(line, &stat) && !usable(stat)) std::abort();
    lumo::engine::read_header_line(line, &opt);
    check(opt);
  }
  return 0;
}
