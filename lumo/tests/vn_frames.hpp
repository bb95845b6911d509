// Test helper: 'V' 'N' frames and their classification, for both families.
#pragma once

#include "lumo_vnchx7t.h"
#include "rbx_frames.hpp"

#include <gtest/gtest.h>

#include <memory>

inline Bytes vn_frame(uint8_t msg_class, uint8_t msg_id, const Bytes& payload) {
  return fletcher_frame(LUMO_VNC_SYNC_1, LUMO_VNC_SYNC_2, msg_class, msg_id, payload);
}

inline std::unique_ptr<LUMO_VNC_MSG_Base> vn_classify(const Bytes& frame) {
  auto base = std::make_unique<LUMO_VNC_MSG_Base>();
  EXPECT_EQ(LUMO_Get_VNC_Base(base.get(), chars(frame), static_cast<uint16_t>(frame.size())), LUMO_OK);
  return base;
}

inline Bytes text_payload(const std::string& text) { return Bytes(text.begin(), text.end()); }
