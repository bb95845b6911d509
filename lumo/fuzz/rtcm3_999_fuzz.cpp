// Message 999 over arbitrary bytes: the input is fed through the RTCM 3 extractor and every complete 999 frame is
// classified and parsed by the parser of its sub-type; the input is also taken as one frame (of whatever
// length) and given to every parser, and parsed PVT and RCC records are packaged and parsed again.
#include "lumo_rtcm3_999.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

struct Records {
#define FUZZ_999_RECORD(NAME) LUMO_RTCM3_MSG_999_##NAME##_T r_##NAME;
  LUMO_RTCM3_999_PARSERS(FUZZ_999_RECORD)
  uint8_t packaged[LUMO_RTCM3_FRAME_CAPACITY];
};

void parse_sub_type(Records& r, const LUMO_RTCM3_MSG_999_Base_T* base) {
  switch (base->sub_type) {
#define FUZZ_999_CASE(NAME)                                                                             \
  case LUMO_RTCM3_999_##NAME:                                                                           \
    LUMO_Parser_RTCM3_##NAME(&r.r_##NAME, base, base->frame, base->frame_length);                       \
    break;
    LUMO_RTCM3_999_PARSERS(FUZZ_999_CASE)
    default:
      break;
  }
}

void parse_all(Records& r, const LUMO_RTCM3_MSG_999_Base_T* base) {
#define FUZZ_999_PARSE(NAME) LUMO_Parser_RTCM3_##NAME(&r.r_##NAME, base, base->frame, base->frame_length);
  LUMO_RTCM3_999_PARSERS(FUZZ_999_PARSE)
  // Derived counts never exceed their arrays.
  if (r.r_RCC.word_num > LUMO_RTCM3_999_RCC_WORDS || r.r_SIGQM2.satsize > LUMO_RTCM3_999_SATELLITES ||
      r.r_STGSV.sat_num > LUMO_RTCM3_999_SATELLITES || r.r_AUX.data_num >= LUMO_RTCM3_999_AUX_WORDS) {
    std::abort();
  }
  auto repackage = [&](auto package, auto parser, auto& record) {
    std::fill(std::begin(r.packaged), std::end(r.packaged), 0);
    package(&record, r.packaged);
    const auto length = static_cast<uint16_t>(((r.packaged[1] & 0x03) << 8 | r.packaged[2]) + 6);
    parser(&record, &record.base, r.packaged, length);
  };
  repackage(LUMO_Package_RTCM3_PVT, LUMO_Parser_RTCM3_PVT, r.r_PVT);
  repackage(LUMO_Package_RTCM3_RCC, LUMO_Parser_RTCM3_RCC, r.r_RCC);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto records = std::make_unique<Records>();
  static auto state = std::make_unique<LUMO_RTCM3_StateMachine_T>();
  static auto base = std::make_unique<LUMO_RTCM3_MSG_999_Base_T>();
  LUMO_Init_RTCM3_State(state.get());
  for (size_t i = 0; i < size; ++i) {
    const int result = LUMO_RTCM3_Extract(state.get(), data[i]);
    if (state->complete &&
        LUMO_Get_Bit_U(state->frame, 24, 12) == LUMO_RTCM3_999_MSG_NUM &&
        LUMO_Get_RTCM3_999_Base(base.get(), state->frame, state->frame_length) == LUMO_OK) {
      parse_sub_type(*records, base.get());
    }
    if (result != LUMO_OK || state->complete) LUMO_Reset_RTCM3_State(state.get());
  }
  const auto length = static_cast<uint16_t>(std::min<size_t>(size, LUMO_RTCM3_FRAME_CAPACITY));
  if (LUMO_Get_RTCM3_999_Base(base.get(), data, length) == LUMO_OK) parse_all(*records, base.get());
  return 0;
}
