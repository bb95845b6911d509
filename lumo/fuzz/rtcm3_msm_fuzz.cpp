// MSM4 and MSM7 parsers over arbitrary frame bytes, then both regroupings and every clear, as the callers use
// them; the sanitizer build reports any overrun or leak.
#include "lumo_rtcm3_msm.h"

#include <cstdlib>
#include <cstring>

namespace {

template <typename Record, typename SatSig, typename SigSat, typename Parse, typename ToSatSig, typename ToSigSat,
          typename Clear, typename ClearSatSig, typename ClearSigSat>
void run(const LUMO_RTCM3_MSG_Base_T& base, const uint8_t* data, uint16_t length, Parse parse, ToSatSig to_sat_sig,
         ToSigSat to_sig_sat, Clear clear, ClearSatSig clear_sat_sig, ClearSigSat clear_sig_sat) {
  static Record record;
  static SatSig per_sat[LUMO_RTCM3_MSM_MAX_SATS];
  static SigSat per_sig[LUMO_RTCM3_MSM_MAX_SIGS];
  parse(&record, &base, data, length);
  if (record.cell_list.count > LUMO_RTCM3_MSM_MAX_CELLS || record.sat_list.count > record.sat_num) std::abort();
  uint8_t sats = 0;
  uint8_t sigs = 0;
  if (to_sat_sig(&record, per_sat, LUMO_RTCM3_MSM_MAX_SATS, &sats) == LUMO_OK) clear_sat_sig(per_sat, sats);
  if (to_sig_sat(&record, per_sig, LUMO_RTCM3_MSM_MAX_SIGS, &sigs) == LUMO_OK) clear_sig_sat(per_sig, sigs);
  clear(&record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint16_t length = size > UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(size);
  static LUMO_RTCM3_MSG_Base_T base;
  if (LUMO_Get_RTCM3_Base(&base, data, length) != LUMO_OK) std::memset(&base, 0, sizeof(base));
  run<LUMO_RTCM3_MSG_MSM4_T, LUMO_RTCM3_MSM4_SAT_SIG_T, LUMO_RTCM3_MSM4_SIG_SAT_T>(
      base, data, length, LUMO_Parser_RTCM3_MSM4, LUMO_Transform_RTCM3_MSM42SAT_SIG,
      LUMO_Transform_RTCM3_MSM42SIG_SAT, LUMO_RTCM3_MSM4_Clear, LUMO_RTCM3_MSM4_SAT_SIG_Clear,
      LUMO_RTCM3_MSM4_SIG_SAT_Clear);
  run<LUMO_RTCM3_MSG_MSM7_T, LUMO_RTCM3_MSM7_SAT_SIG_T, LUMO_RTCM3_MSM7_SIG_SAT_T>(
      base, data, length, LUMO_Parser_RTCM3_MSM7, LUMO_Transform_RTCM3_MSM72SAT_SIG,
      LUMO_Transform_RTCM3_MSM72SIG_SAT, LUMO_RTCM3_MSM7_Clear, LUMO_RTCM3_MSM7_SAT_SIG_Clear,
      LUMO_RTCM3_MSM7_SIG_SAT_Clear);
  return 0;
}
