// Any bytes as a RINEX file through the file-level reader: header and observation or navigation body as
// LUMO_readrnxt reads them, then once more as a clock file with the merge LUMO_readrnxc does.
#include "rinex.hpp"
#include "rinex_arrays.hpp"
#include "rinex_clock.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An observation array the caller already holds: the reader doubles it instead of taking the 262,144
// records of a first allocation, which would make every input cost a large allocation.
constexpr int kHeldRecords = 64;

void release(LUMO_OBS_S& obs, LUMO_NAV_S& nav) {
  using lumo::rinex::release;
  release(obs.data, obs.n, obs.nmax);
  release(nav.eph, nav.n, nav.nmax);
  release(nav.geph, nav.ng, nav.ngmax);
  release(nav.seph, nav.ns, nav.nsmax);
  release(nav.pclk, nav.nc, nav.ncmax);
}

int read(const uint8_t* data, size_t size, lumo::rinex::StreamRequest& request) {
  std::FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!fp) return 0;
  char type = ' ';
  const int result = lumo::rinex::readrnxfp(fp, request, &type);
  std::fclose(fp);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static auto nav = std::make_unique<LUMO_NAV_S>();
  LUMO_OBS_S obs{};
  obs.data = static_cast<LUMO_OBS_DATA_S*>(std::malloc(sizeof(LUMO_OBS_DATA_S) * kHeldRecords));
  obs.nmax = obs.data ? kHeldRecords : 0;
  LUMO_STA_S sta{};
  lumo::rinex::StreamRequest request{{}, "", false, 1, &obs, nav.get(), &sta, "fuzz"};
  read(data, size, request);
  request.clock = true;
  request.index = 0;
  if (read(data, size, request) > 0) lumo::rinex::combpclk(nav.get());
  release(obs, *nav);
  return 0;
}
