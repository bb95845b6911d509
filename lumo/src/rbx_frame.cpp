// RBX frames: the shared Fletcher-framed extractor and classifier with the RBX sync bytes and reports.
#include "lumo_rbx.h"

#include "fletcher_frame.hpp"

#include <cstddef>

// Field order of the two records is fixed; callers on the other side of the C interface rely on it.
static_assert(offsetof(LUMO_RBX_MSG_Base, class_id) == 2 && offsetof(LUMO_RBX_MSG_Base, payload_length) == 4 &&
              offsetof(LUMO_RBX_MSG_Base, frame) == 6 && offsetof(LUMO_RBX_MSG_Base, frame_length) == 1030);
static_assert(offsetof(LUMO_RBX_StateMachine_T, count) == 1024 &&
              offsetof(LUMO_RBX_StateMachine_T, received_checksum) == 1030 &&
              offsetof(LUMO_RBX_StateMachine_T, complete) == 1032 &&
              offsetof(LUMO_RBX_StateMachine_T, frame_kind) == 1036 && offsetof(LUMO_RBX_StateMachine_T, state) == 1040);
static_assert(LUMO_RBX_FRAME_CAPACITY == lumo::framing::kFrameCapacity &&
              LUMO_RBX_MAX_PAYLOAD == lumo::framing::kMaxPayload);

namespace {

constexpr const char* kOverLength = "%s returning LUMO_ERROR_E2LEN: RBX over length..\n";

constexpr lumo::framing::Syntax kRbx{LUMO_RBX_SYNC_1, LUMO_RBX_SYNC_2, LUMO_RBX_FRAME_KIND, "LUMO_RBX_Extract",
                                     kOverLength};

}  // namespace

extern "C" {

LUMO_EXPORT uint16_t LUMO_Check_RBX(const char* data, unsigned length) {
  return lumo::framing::fletcher8(data, length);
}

LUMO_EXPORT uint16_t LUMO_Check_VNC(const char* data, unsigned length) {
  return lumo::framing::fletcher8(data, length);
}

LUMO_EXPORT uint16_t LUMO_Check_VNCHX7T(const char* data, unsigned length) {
  return lumo::framing::fletcher8(data, length);
}

LUMO_EXPORT int LUMO_Reset_RBX_State(LUMO_RBX_StateMachine_T* state) {
  return lumo::framing::reset_state(state, "LUMO_Reset_RBX_State");
}

LUMO_EXPORT int LUMO_Init_RBX_State(LUMO_RBX_StateMachine_T* state) {
  return lumo::framing::reset_state(state, "LUMO_Reset_RBX_State");
}

LUMO_EXPORT int LUMO_RBX_Extract(LUMO_RBX_StateMachine_T* s, char byte) {
  return lumo::framing::extract(s, static_cast<uint8_t>(byte), kRbx);
}

LUMO_EXPORT int LUMO_Get_RBX_Base(LUMO_RBX_MSG_Base* out, const char* frame, uint16_t frame_length) {
  return lumo::framing::classify(out, frame, frame_length, &LUMO_RBX_MSG_Base::class_id, "LUMO_Get_RBX_Base",
                                 kOverLength);
}

}  // extern "C"
