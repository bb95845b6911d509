// Test helper: message-999 frames built field by field, classified and parsed as a stream reader does.
#pragma once

#include "lumo_rtcm3_999.h"
#include "rtcm3_frames.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace rtcm3_999_test {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

// A builder positioned at the first field of the sub-type (frame bit 44).
inline FrameBuilder sub_type(uint32_t number) {
  FrameBuilder b(LUMO_RTCM3_999_MSG_NUM);
  b.put(8, number);
  return b;
}

inline std::unique_ptr<LUMO_RTCM3_MSG_999_Base_T> classify(const Bytes& frame) {
  auto base = std::make_unique<LUMO_RTCM3_MSG_999_Base_T>();
  EXPECT_EQ(LUMO_Get_RTCM3_999_Base(base.get(), frame.data(), static_cast<uint16_t>(frame.size())), LUMO_OK);
  return base;
}

// Classifies the frame and parses it from the base's copy; the record is heap-held (some are large).
template <typename Record>
std::unique_ptr<Record> parse(int (*parser)(Record*, const LUMO_RTCM3_MSG_999_Base_T*, const uint8_t*, uint16_t),
                              const Bytes& frame, int expected = LUMO_OK) {
  const auto base = classify(frame);
  auto record = std::make_unique<Record>();
  EXPECT_EQ(parser(record.get(), base.get(), base->frame, base->frame_length), expected);
  return record;
}

}  // namespace rtcm3_999_test
