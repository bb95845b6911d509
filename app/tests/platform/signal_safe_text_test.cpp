#include "signal_safe_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string written(const std::function<void(dv::SignalSafeText&)>& write) {
  QTemporaryFile file;
  EXPECT_TRUE(file.open());
  {
    dv::SignalSafeText out(file.handle());
    write(out);
  }
  QFile reader(file.fileName());
  EXPECT_TRUE(reader.open(QIODevice::ReadOnly));
  return reader.readAll().toStdString();
}

TEST(SignalSafeText, FormatsNumbers) {
  const struct {
    std::int64_t value;
    const char* text;
  } decimals[] = {{0, "0"}, {7, "7"}, {-11, "-11"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
  for (const auto& c : decimals) EXPECT_EQ(written([&](auto& out) { out.decimal(c.value); }), c.text);
  EXPECT_EQ(written([](auto& out) { out.hex(0xdeadbeefULL); }), "0x00000000deadbeef");
}

TEST(SignalSafeText, TextLongerThanTheBufferArrivesWhole) {
  const std::string line(3 * dv::SignalSafeText::kBufferSize + 5, 'x');
  EXPECT_EQ(written([&](auto& out) { out.text(line.c_str()).text("!"); }), line + "!");
}

TEST(SignalSafeText, GuidGroupsSixteenBytes) {
  const unsigned char bytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  char guid[dv::kGuidTextSize];
  dv::formatGuid(bytes, guid);
  EXPECT_STREQ(guid, "00112233-4455-6677-8899-aabbccddeeff");
}

}  // namespace
