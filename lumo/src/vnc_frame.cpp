// 'V' 'N' frames of both families: the shared Fletcher-framed extractor and classifier with the 'V' 'N' sync
// bytes, each family with its frame kind and report texts.
#include "lumo_vnchx7t.h"

#include "fletcher_frame.hpp"

#include <cstddef>

static_assert(offsetof(LUMO_VNC_MSG_Base, msg_code) == 2 && offsetof(LUMO_VNC_MSG_Base, payload_length) == 4 &&
              offsetof(LUMO_VNC_MSG_Base, frame) == 6 && offsetof(LUMO_VNC_MSG_Base, frame_length) == 1030);
static_assert(offsetof(LUMO_VNC_StateMachine_T, count) == 1024 &&
              offsetof(LUMO_VNC_StateMachine_T, complete) == 1032 &&
              offsetof(LUMO_VNC_StateMachine_T, frame_kind) == 1036 &&
              offsetof(LUMO_VNC_StateMachine_T, state) == 1040);
static_assert(LUMO_VNC_FRAME_CAPACITY == lumo::framing::kFrameCapacity &&
              LUMO_VNC_MAX_PAYLOAD == lumo::framing::kMaxPayload);

namespace {

constexpr const char* kFrameOverLength = "%s returning LUMO_ERROR_E2LEN: frame over length.\n";

constexpr lumo::framing::Syntax kVnc{LUMO_VNC_SYNC_1, LUMO_VNC_SYNC_2, LUMO_VNC_FRAME_KIND, "LUMO_VNC_Extract",
                                     "%s returning LUMO_ERROR_E2LEN: VNC over length..\n"};
constexpr lumo::framing::Syntax kHx7t{LUMO_VNC_SYNC_1, LUMO_VNC_SYNC_2, LUMO_VNCHX7T_FRAME_KIND,
                                      "LUMO_VNCHX7T_Extract",
                                      "%s returning LUMO_ERROR_E2LEN: VNCHX7T over length..\n"};

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Init_VNC_State(LUMO_VNC_StateMachine_T* state) {
  return lumo::framing::reset_state(state, "LUMO_Reset_VNC_State");
}

LUMO_EXPORT int LUMO_Reset_VNC_State(LUMO_VNC_StateMachine_T* state) {
  return lumo::framing::reset_state(state, "LUMO_Reset_VNC_State");
}

LUMO_EXPORT int LUMO_VNC_Extract(LUMO_VNC_StateMachine_T* state, int byte) {
  return lumo::framing::extract(state, static_cast<uint8_t>(byte), kVnc);
}

LUMO_EXPORT int LUMO_Get_VNC_Base(LUMO_VNC_MSG_Base* base, const char* frame, uint16_t frame_length) {
  return lumo::framing::classify(base, frame, frame_length, &LUMO_VNC_MSG_Base::msg_code, "LUMO_Get_VNC_Base",
                                 kFrameOverLength);
}

LUMO_EXPORT int LUMO_Init_VNCHX7T_State(LUMO_VNC_StateMachine_T* state) {
  return lumo::framing::reset_state(state, "LUMO_Reset_VNCHX7T_State");
}

LUMO_EXPORT int LUMO_Reset_VNCHX7T_State(LUMO_VNC_StateMachine_T* state) {
  return lumo::framing::reset_state(state, "LUMO_Reset_VNCHX7T_State");
}

LUMO_EXPORT int LUMO_VNCHX7T_Extract(LUMO_VNC_StateMachine_T* state, int byte) {
  return lumo::framing::extract(state, static_cast<uint8_t>(byte), kHx7t);
}

LUMO_EXPORT int LUMO_Get_VNCHX7T_Base(LUMO_VNC_MSG_Base* base, const char* frame, uint16_t frame_length) {
  return lumo::framing::classify(base, frame, frame_length, &LUMO_VNC_MSG_Base::msg_code,
                                 "LUMO_Get_VNCHX7T_Base", kFrameOverLength);
}

}  // extern "C"
