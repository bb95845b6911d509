// The RCC and FusionEngine commands of the configuration window, from the values their pages show to the exact
// bytes sent, each frame's check computed again here by an independent routine (a bit-by-bit CRC-24Q, zlib's
// CRC-32).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "configuration_all.h"
#include "fusion_commands.h"
#include "rcc_commands.h"

namespace {

// The initial RCC page: Response ID 1, every list at its first entry, page 0, mask bit 0, word 0.
const RccValues kInitialRccPage{"1", 0, 0, 0, 0, 1, "0x00000000"};

// The message-rate page as it opens: interface entry 0, protocol Debug, flags 0, the first messages and rates,
// the NMEA messages hidden.
const FusionRateValues kOpenRatePage{0, 0, 0, 0, 0, true, 0, 0};

const struct {
  const char* name;
  BinaryCommand command;
  const char* sent;
} kCommands[] = {
    // Response ID, Config. Block, page number, Continue, CDB Write, the page bit's mask, Config. Word.
    {"RCC write of the initial page", rccWrite(kInitialRccPage),
     "D3 00 0C 3E 70 20 04 00 00 00 40 00 00 00 00 7A 9B A5"},
    {"RCC read of the initial page", rccRead(kInitialRccPage),
     "D3 00 10 3E 70 20 04 60 F9 C0 80 10 00 00 01 00 00 00 00 68 80 F8"},
    {"RCC write of RAM page 3, CDB write, mask bit 2, word 89ABCDEF", rccWrite({"1", 1, 3, 0, 1, 4, "89ABCDEF"}),
     "D3 00 0C 3E 70 20 05 03 40 01 22 6A F3 7B C0 84 D4 E7"},
    {"RCC read of the same page", rccRead({"1", 1, 3, 0, 1, 4, "0x89abcdef"}),
     "D3 00 10 3E 70 20 04 60 F9 C0 80 14 0D 00 04 89 AB CD EF 4F E6 F2"},
    {"RCC mask bit 15, continue on next message", rccWrite({"1", 0, 0, 1, 0, 1 << 15, "0x00000000"}),
     "D3 00 0C 3E 70 20 04 00 A0 00 00 00 00 00 00 81 79 14"},
    {"RCC page 99, mask bit 15", rccWrite({"1", 0, 99, 1, 0, 1 << 15, "0x00000000"}),
     "D3 00 0C 3E 70 20 04 63 A0 00 00 00 00 00 00 FB FF 21"},
    {"RCC read of page 99, mask bit 15", rccRead({"1", 0, 99, 1, 0, 1 << 15, "0x00000000"}),
     "D3 00 10 3E 70 20 04 60 F9 C0 80 11 8E 80 00 00 00 00 00 23 BB 04"},
    {"RCC every field at its largest", rccWrite({"63", 3, 99, 1, 1, 1 << 7, "0xFFFFFFFF"}),
     "D3 00 0C 3E 70 20 FF 63 C0 20 3F FF FF FF C0 D4 EB 9D"},
    {"RCC texts that are no numbers read 0", rccWrite({"x", 0, 0, 0, 0, 1, "0xG1"}),
     "D3 00 0C 3E 70 20 00 00 00 00 40 00 00 00 00 83 FA 63"},
    {"RCC word beyond 32 bits reads 0", rccWrite({"1", 0, 0, 0, 0, 1, "1FFFFFFFF"}),
     "D3 00 0C 3E 70 20 04 00 00 00 40 00 00 00 00 7A 9B A5"},
    {"reset HOT_START", fusionResetRequest(0),
     "2E 31 00 00 2D CE 7B 39 00 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 00 00 00"},
    {"reset WARM_START", fusionResetRequest(1),
     "2E 31 00 00 1A A4 B9 38 00 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 01 00 00"},
    {"reset COLD_START", fusionResetRequest(2),
     "2E 31 00 00 86 B9 20 45 00 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 0F 00 01"},
    {"reset FACTORY_RESET", fusionResetRequest(3),
     "2E 31 00 00 3F E8 C5 39 00 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF FF FF FF"},
    {"shutdown, save", fusionShutdownRequest(0),
     "2E 31 00 00 64 62 91 2C 00 00 CD 32 00 00 00 00 10 00 00 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"shutdown, revert", fusionShutdownRequest(1),
     "2E 31 00 00 F5 F3 F9 82 00 00 CD 32 00 00 00 00 10 00 00 00 00 00 00 00 "
     "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"shutdown, reset", fusionShutdownRequest(2),
     "2E 31 00 00 07 47 31 AB 00 00 CD 32 00 00 00 00 10 00 00 00 00 00 00 00 "
     "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"get configuration", fusionGetConfiguration(0, 0),
     "2E 31 00 00 2A 27 56 C8 00 00 2D 33 00 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00"},
    {"get the stored UART 2 baud rate", fusionGetConfiguration(2, 1),
     "2E 31 00 00 39 1B 33 68 00 00 2D 33 00 00 00 00 04 00 00 00 00 00 00 00 01 01 01 00"},
    {"set UART 1 to 115200", fusionSetConfiguration(1, 0, 1),
     "2E 31 00 00 65 3C 0E B0 00 00 2C 33 00 00 00 00 0C 00 00 00 00 00 00 00 00 01 00 00 04 00 00 00 00 C2 01 00"},
    {"set stored UART 2 to 230400", fusionSetConfiguration(2, 1, 2),
     "2E 31 00 00 C4 88 48 82 00 00 2C 33 00 00 00 00 0C 00 00 00 00 00 00 00 01 01 01 00 04 00 00 00 00 84 03 00"},
    {"save configuration, reset", fusionSaveConfiguration(2),
     "2E 31 00 00 C3 32 D9 88 00 00 2E 33 00 00 00 00 04 00 00 00 00 00 00 00 02 00 00 00"},
    // Interface, protocol, flags, Debug message, NMEA message, NMEA list hidden, full and short rate list.
    {"get message rate", fusionGetMessageRate(kOpenRatePage),
     "2E 31 00 00 E3 CD E8 51 02 00 A5 33 00 00 00 00 08 00 00 00 00 00 00 00 01 00 00 00 01 00 F8 2A"},
    {"get the stored rate of VTG on UART 2", fusionGetMessageRate(FusionRateValues{2, 1, 1, 0, 6, false, 0, 0}),
     "2E 31 00 00 F6 1C 84 84 02 00 A5 33 00 00 00 00 08 00 00 00 00 00 00 00 01 02 00 00 02 01 06 00"},
    {"set GGA on UART 1 to 1 s", fusionSetMessageRate(FusionRateValues{1, 1, 1, 0, 1, false, 9, 0}),
     "2E 31 00 00 F8 82 50 72 02 00 A4 33 00 00 00 00 0C 00 00 00 00 00 00 00 01 01 00 00 02 01 01 00 09 00 00 00"},
    {"PRVLVERNO takes the short list even beside a full one",
     fusionSetMessageRate(FusionRateValues{1, 1, 2, 0, 7, false, 9, 1}),
     "2E 31 00 00 C9 50 2C F4 02 00 A4 33 00 00 00 00 0C 00 00 00 00 00 00 00 01 01 00 00 02 11 B0 04 01 00 00 00"},
    {"a Debug message takes the short list", fusionSetMessageRate(FusionRateValues{0, 0, 0, 4, 1, true, 9, 0}),
     "2E 31 00 00 87 23 53 C4 02 00 A4 33 00 00 00 00 0C 00 00 00 00 00 00 00 01 00 00 00 01 00 FC 2A 00 00 00 00"},
    {"a CRC with zeros in its high bytes still fills four",
     fusionSetMessageRate(FusionRateValues{0, 1, 0, 0, 3, false, 6, 0}),
     "2E 31 00 00 D1 E7 02 00 02 00 A4 33 00 00 00 00 0C 00 00 00 00 00 00 00 01 00 00 00 02 00 03 00 06 00 00 00"},
};

// CRC-24Q bit by bit: polynomial 0x1864CFB, initial value 0.
uint32_t bitwiseCrc24q(const QByteArray& bytes) {
  uint32_t crc = 0;
  for (const char byte : bytes) {
    crc ^= static_cast<uint32_t>(static_cast<uint8_t>(byte)) << 16;
    for (int bit = 0; bit < 8; ++bit) {
      crc <<= 1;
      if ((crc & 0x1000000u) != 0) crc ^= 0x1864CFBu;
    }
  }
  return crc & 0xFFFFFFu;
}

uint32_t bigEndian(QByteArray bytes) {
  uint32_t value = 0;
  for (const char byte : bytes) value = (value << 8) | static_cast<uint8_t>(byte);
  return value;
}

uint32_t littleEndian(QByteArray bytes) {
  std::reverse(bytes.begin(), bytes.end());
  return bigEndian(bytes);
}

TEST(BinaryCommands, BuildTheExactFramesWithChecksThatHold) {
  for (const auto& row : kCommands) {
    SCOPED_TRACE(row.name);
    const QByteArray& frame = row.command.bytes;
    EXPECT_EQ(frame.toHex(' ').toUpper(), QByteArray::fromHex(row.sent).toHex(' ').toUpper());
    EXPECT_TRUE(row.command.refusal.isEmpty());
    // The logged text holds the bytes sent.
    EXPECT_EQ(QByteArray::fromHex(row.command.text.toLatin1()), frame);
    if (frame.startsWith('\xD3')) {
      EXPECT_EQ(static_cast<uint8_t>(frame[2]), frame.size() - 6);
      EXPECT_EQ(bitwiseCrc24q(frame.left(frame.size() - 3)), bigEndian(frame.right(3)));
    } else {
      const QByteArray covered = frame.mid(8);
      EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(covered.constData()), static_cast<uInt>(covered.size())),
                littleEndian(frame.mid(4, 4)));
    }
  }
}

TEST(BinaryCommands, LogTheFramesAsTheWindowWritesThem) {
  EXPECT_EQ(rccWrite(kInitialRccPage).text, "D3 00 0C 3E 70 20 04 00 00 00 40 00 00 00 00 7A 9B A5");
  EXPECT_EQ(rccRead(kInitialRccPage).text, "D3 00 10 3E 70 20 04  60 F9 C0 80 10 00 00 01 00 00 00 00 68 80 F8");
  EXPECT_EQ(fusionResetRequest(0).text,
            "2E 31 00 00  2D  CE 7B 39 00 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 00 00 00");
  // Every CRC byte has its two digits, whatever the first ones are.
  EXPECT_EQ(configurationAll::fusionCrcText(
                "02 00 A4 33 00 00 00 00 0C 00 00 00 00 00 00 00 01 00 00 00 02 00 03 00 06 00 00 00"),
            " D1  E7 02 00 ");
  EXPECT_EQ(configurationAll::fusionCrcText(""), " 00  00 00 00 ");
}

TEST(BinaryCommands, RefuseWhatTheirFieldsCannotCarry) {
  const struct {
    const char* name;
    BinaryCommand command;
    const char* refusal;
  } kRefused[] = {
      {"RCC write of Response ID 64", rccWrite({"64", 0, 0, 0, 0, 1, "0"}), kRccResponseIdRefusal},
      {"RCC read of Response ID 100", rccRead({"100", 0, 0, 0, 0, 1, "0"}), kRccResponseIdRefusal},
      {"RCC read of a negative Response ID", rccRead({"-1", 0, 0, 0, 0, 1, "0"}), kRccResponseIdRefusal},
      {"rate query with the flags 0x11", fusionGetMessageRate(FusionRateValues{0, 0, 2, 0, 0, true, 0, 0}),
       kFusionRateSourceRefusal},
  };
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.command.refusal, row.refusal);
    EXPECT_TRUE(row.command.bytes.isEmpty());
  }
}

}  // namespace
