// The positioning base's byte-wise RTCM 3 decoder over arbitrary streams. The first byte picks the decoder's
// options and output-text switch; the rest is fed one byte at a time. The sanitizer build reports any overrun;
// the checks below catch results and texts outside their bounds.
#include "lumo_rtk.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kOptions[] = {"", "-EPHALL", "-GALINAV", "-GALFNAV", "-STA=0", "-RT_INP", "-GL1W -EL1X", ""};
constexpr int kOptionCount = sizeof(kOptions) / sizeof(kOptions[0]);

void check(const LUMO_RTCM_S& rtcm, int status) {
  const bool known = status == 0 || status == 1 || status == 2 || status == 5 || status == -1;
  if (!known || rtcm.obs.n < 0 || rtcm.obs.n > rtcm.obs.nmax || std::strlen(rtcm.msg) >= sizeof(rtcm.msg) ||
      std::strlen(rtcm.msgtype) >= sizeof(rtcm.msgtype)) {
    std::abort();
  }
  for (const auto& list : rtcm.msmtype) {
    if (std::strlen(list) >= sizeof(list)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LUMO_RTCM_S* rtcm = static_cast<LUMO_RTCM_S*>(std::calloc(1, sizeof(LUMO_RTCM_S)));
  if (size == 0) return 0;
  LUMO_free_rtcm(rtcm);
  if (!LUMO_init_rtcm(rtcm)) std::abort();
  std::strcpy(rtcm->opt, kOptions[data[0] % kOptionCount]);
  rtcm->outtype = data[0] >> 7;
  for (size_t i = 1; i < size; ++i) check(*rtcm, LUMO_input_rtcm3(rtcm, data[i]));
  return 0;
}
