// RBX extractor and every message parser over arbitrary bytes: the input is fed as a stream (each complete
// frame goes through every parser), and is also classified directly as one frame, so that parsers see payload
// lengths that disagree with the frame.
#include "lumo_rbx.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct Records {
#define FUZZ_RECORD_MEMBER(suffix, record, FIELDS) record r_##suffix;
  LUMO_RBX_FIXED_MESSAGES(FUZZ_RECORD_MEMBER)
  LUMO_RBX_CFG_MSG cfg_msg;
  LUMO_RBX_INF_VER inf_ver;
  LUMO_RBX_INF_SN inf_sn;
  LUMO_RBX_INF_INVER inf_inver;
  LUMO_RBX_SEN_IMU sen_imu;
};

void parse_all(Records& r, const LUMO_RBX_MSG_Base* base, const char* frame) {
  const uint16_t length = base->payload_length;
#define FUZZ_PARSE(suffix, record, FIELDS) LUMO_Parser_RBX_##suffix(&r.r_##suffix, base, frame, length);
  LUMO_RBX_FIXED_MESSAGES(FUZZ_PARSE)
  LUMO_Parser_RBX_CFG_MSG(&r.cfg_msg, base, frame, length);
  LUMO_Parser_RBX_INF_VER(&r.inf_ver, base, frame, length);
  LUMO_Parser_RBX_INF_SN(&r.inf_sn, base, frame, length);
  LUMO_Parser_RBX_INF_INVER(&r.inf_inver, base, frame, length);
  LUMO_Parser_RBX_1001(&r.sen_imu, base, frame, length);
  // Texts always end inside their fields.
  if (r.inf_ver.version[LUMO_RBX_VERSION_TEXT_LENGTH] || r.inf_ver.payload[LUMO_RBX_VERSION_PAYLOAD_LENGTH] ||
      r.inf_inver.text[LUMO_RBX_INTVER_TEXT_LENGTH] || r.inf_sn.sn_length >= LUMO_RBX_SN_CAPACITY) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto records = std::make_unique<Records>();
  static auto state = std::make_unique<LUMO_RBX_StateMachine_T>();
  static auto base = std::make_unique<LUMO_RBX_MSG_Base>();
  LUMO_Init_RBX_State(state.get());
  for (size_t i = 0; i < size; ++i) {
    LUMO_RBX_Extract(state.get(), static_cast<char>(data[i]));
    if (state->count > LUMO_RBX_FRAME_CAPACITY) std::abort();
    if (!state->complete) continue;
    LUMO_Get_RBX_Base(base.get(), reinterpret_cast<const char*>(state->frame), state->count);
    parse_all(*records, base.get(), reinterpret_cast<const char*>(state->frame));
  }
  const auto length = static_cast<uint16_t>(std::min<size_t>(size, LUMO_RBX_FRAME_CAPACITY));
  if (LUMO_Get_RBX_Base(base.get(), reinterpret_cast<const char*>(data), length) == LUMO_OK) {
    parse_all(*records, base.get(), reinterpret_cast<const char*>(data));
  }
  return 0;
}
