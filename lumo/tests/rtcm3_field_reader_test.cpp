#include "rtcm3_field_reader.hpp"
#include "rtcm3_frames.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

namespace {

using lumo::rtcm3::field;
using lumo::rtcm3::FieldReader;
using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

TEST(Rtcm3FieldReader, FieldThatDoesNotFitIsAbsentAndDoesNotAdvance) {
  // 28 bits after the message number, no padding.
  const Bytes f = FrameBuilder(1005).put(12, 0xABC).put(16, 0x1234).frame();
  FieldReader reader(f.data(), static_cast<uint16_t>(f.size()));
  LUMO_RTCM3_FIELD_U32_T wide{};
  wide.value = 77;
  LUMO_RTCM3_FIELD_U16_T narrow{};
  EXPECT_FALSE(reader.read(wide, field(32)));
  EXPECT_EQ(wide.present, 0);
  EXPECT_EQ(wide.value, 77u);  // untouched
  EXPECT_EQ(wide.bits, 0);
  EXPECT_EQ(reader.position(), 36);
  EXPECT_TRUE(reader.read(narrow, field(12)));
  EXPECT_EQ(narrow.value, 0xABC);
  EXPECT_EQ(narrow.type, LUMO_TYPE_U16);
  EXPECT_EQ(narrow.bits, 12);
  EXPECT_EQ(reader.position(), 48);
  EXPECT_TRUE(reader.read(narrow, field(16)));  // ends exactly at the CRC
  EXPECT_EQ(narrow.raw, 0x1234);
  EXPECT_FALSE(reader.read(narrow, field(1)));
}

TEST(Rtcm3FieldReader, KindsScalesAndAbsentValues) {
  const Bytes f = FrameBuilder(1020)
                      .put(5, 0x1B)         // sign-magnitude -11
                      .put_signed(15, -16384)  // the invalid value of a 15-bit field
                      .put(15, 16383)
                      .put(7, 48)           // x15 as an integer
                      .put_signed(38, -48507297108)
                      .put_signed(8, -3)    // x0.5 into an integer: -1.5 truncates to -1
                      .put(8, 200)
                      .frame();
  FieldReader reader(f.data(), static_cast<uint16_t>(f.size()));
  LUMO_RTCM3_FIELD_DOUBLE_T d{};
  EXPECT_TRUE(reader.read(d, field(5, LUMO_BITS_SIGN_MAGNITUDE, 0x1p-30)));
  EXPECT_EQ(d.raw, -11);
  EXPECT_DOUBLE_EQ(d.value, -11 * 0x1p-30);
  EXPECT_EQ(d.type, LUMO_TYPE_DOUBLE);
  EXPECT_FALSE(reader.read(d, field(15, LUMO_BITS_TWOS_COMPLEMENT).absent_if(-16384)));
  EXPECT_EQ(d.raw, -16384);  // stays stored
  EXPECT_EQ(d.bits, 15);
  EXPECT_TRUE(reader.read(d, field(15, LUMO_BITS_TWOS_COMPLEMENT).absent_if(-16384)));
  EXPECT_EQ(d.value, 16383);
  LUMO_RTCM3_FIELD_U16_T minutes{};
  EXPECT_TRUE(reader.read(minutes, field(7, LUMO_BITS_UNSIGNED, 15)));
  EXPECT_EQ(minutes.value, 720);
  EXPECT_EQ(minutes.raw, 48);
  EXPECT_TRUE(reader.read(d, field(38, LUMO_BITS_TWOS_COMPLEMENT, 0.0001)));
  EXPECT_EQ(d.raw, -48507297108);
  EXPECT_NEAR(d.value, -4850729.7108, 1e-9);
  LUMO_RTCM3_FIELD_I32_T i{};
  EXPECT_TRUE(reader.read(i, field(8, LUMO_BITS_TWOS_COMPLEMENT, 0.5)));
  EXPECT_EQ(i.value, -1);
  const int before = reader.position();
  LUMO_RTCM3_FIELD_U8_T peeked{};
  EXPECT_TRUE(reader.read(peeked, field(8).without_advance().stored_as(LUMO_TYPE_U32)));
  EXPECT_EQ(reader.position(), before);
  EXPECT_EQ(peeked.value, 200);
  EXPECT_EQ(peeked.type, LUMO_TYPE_U32);
}

TEST(Rtcm3FieldReader, SixtyFourBitUnsignedKeepsItsRange) {
  const Bytes f = FrameBuilder(999).put(64, 0xFEDCBA9876543210ull).frame();
  FieldReader reader(f.data(), static_cast<uint16_t>(f.size()));
  LUMO_RTCM3_FIELD_U64_T u{};
  EXPECT_TRUE(reader.read(u, field(64)));
  EXPECT_EQ(u.value, 0xFEDCBA9876543210ull);
  EXPECT_EQ(u.type, LUMO_TYPE_U64);
}

// The one-load read behind most fields gives what the byte-wise read gives, for every kind, width and bit offset.
TEST(Rtcm3FieldReader, LoadedReadMatchesByteWiseRead) {
  constexpr int kBytes = 24;
  std::mt19937 rng(11);
  uint8_t buf[kBytes];
  for (int round = 0; round < 4; ++round) {
    for (uint8_t& b : buf) b = static_cast<uint8_t>(rng());
    if (round == 0) std::fill(std::begin(buf), std::end(buf), 0xFF);  // every sign bit and magnitude bit set
    for (const int kind : {LUMO_BITS_UNSIGNED, LUMO_BITS_TWOS_COMPLEMENT, LUMO_BITS_SIGN_MAGNITUDE}) {
      for (int width = 1; width <= lumo::bits::kMaxLoadedBits; ++width) {
        for (int pos = 0; (pos >> 3) + lumo::bits::kLoadBytes <= kBytes; ++pos) {
          ASSERT_EQ(lumo::bits::read_raw_loaded(width, kind, buf, pos), lumo::bits::read_raw(width, kind, buf, pos))
              << "kind " << kind << " width " << width << " pos " << pos << " round " << round;
        }
      }
    }
  }
}

}  // namespace
