// The default options as bytes, and the table of data format names.
#include "qc_trace.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(QcRecords, DefaultOptionsByteByByte) {
  const qc_options copy = get_prcopt_default();
  EXPECT_EQ(std::memcmp(&copy, &prcopt_default, sizeof copy), 0);
  EXPECT_EQ(copy.base_pos[0] + copy.base_pos[1] + copy.base_pos[2], 0.0);
  EXPECT_EQ(copy.flags[kQcVelocityFlag], 1);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&prcopt_default);
  auto real = [bytes](size_t offset) {
    double v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
  };
  const struct {
    size_t offset;
    unsigned char values[8];
  } byte_rows[] = {{48, {0, 1, 1, 1, 0, 1, 1, 255}}, {56, {}},           {80, {2, 3}},     {96, {40, 100, 32}},
                   {120, {2, 100, 32}},               {144, {25, 100}}, {168, {2, 20, 30}}, {176, {}}};
  for (const auto& row : byte_rows) EXPECT_EQ(std::memcmp(bytes + row.offset, row.values, 8), 0) << row.offset;
  const struct {
    size_t offset;
    double value;
  } reals[] = {{24, 0.0}, {64, 15.0}, {72, 35.0}, {88, 0.5},   {104, 15.0}, {112, 35.0},
               {128, 15.0}, {136, 29.0}, {152, 15.0}, {160, 30.0}};
  for (const auto& r : reals) EXPECT_EQ(real(r.offset), r.value) << r.offset;
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(QcRecords, FormatNames) {
  EXPECT_STREQ(formatstrs[0], "RTCM 2");
  EXPECT_STREQ(formatstrs[13], "RINEX");
  EXPECT_STREQ(formatstrs[17], "NMEA 0183");
  for (int i = 18; i < kQcFormatNames; ++i) EXPECT_EQ(formatstrs[i], nullptr) << i;
}

}  // namespace
