// The FusionEngine client's pieces that the program exports: the messages' CRC-32, the RTCM 3 framer (the
// framing cases one by one, and real captures in random pieces against lumo's extractor) and the null stream.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fusion_crc.h"
#include "lumo_base.h"
#include "lumo_rtcm3.h"
#include "null_stream.h"
#include "rtcm3_frame_reader.h"
#include "rtcm_framer.h"

namespace {

using point_one::fusion_engine::messages::CalculateCRC;
using point_one::rtcm::RTCMFramer;

uint32_t crcOf(const QByteArray& bytes, uint32_t initial = 0) {
  return CalculateCRC(bytes.constData(), static_cast<size_t>(bytes.size()), initial);
}

TEST(FusionCrc, IsTheIeeeCrc32) {
  const struct {
    QByteArray bytes;
    uint32_t initial;
    uint32_t crc;
  } kCases[] = {
      {"abc", 0, 0x352441C2},
      {"123456789", 0, 0xCBF43926},
      {"", 0, 0},
      {"", 0x12345678, 0x12345678},          // no bytes: the initial value
      {"56789", crcOf("1234"), 0xCBF43926},  // continued
  };
  for (const auto& row : kCases) EXPECT_EQ(crcOf(row.bytes, row.initial), row.crc) << row.bytes.constData();
}

TEST(FusionCrc, OfAWholeMessageCoversItsHeaderAndPayload) {
  // A reset request, whose CRC field holds 2D CE 7B 39.
  const QByteArray message = QByteArray::fromHex("2E3100002DCE7B390000CA32000000000400000000000000FF000000");
  EXPECT_EQ(CalculateCRC(message.constData()), 0x397BCE2Du);
}

TEST(FusionCrc, FirstUseFromTwoThreadsAtOnce) {
  std::array<uint32_t, 2> results{};
  std::thread first([&] { results[0] = crcOf("123456789"); });
  std::thread second([&] { results[1] = crcOf("123456789"); });
  first.join();
  second.join();
  EXPECT_EQ(results, (std::array<uint32_t, 2>{0xCBF43926, 0xCBF43926}));
}

// What a framer accepted: every frame's message number and bytes, as its callback saw them.
struct Accepted {
  uint16_t number;
  QByteArray frame;
  const void* at;  // where the framer held it
};
std::vector<Accepted> accepted;

void collect(uint16_t number, const void* frame, size_t length) {
  accepted.push_back({number, QByteArray(static_cast<const char*>(frame), static_cast<int>(length)), frame});
}

// A frame of `payload` with its CRC-24Q.
QByteArray rtcmFrame(const QByteArray& payload) {
  QByteArray frame = QByteArray("\xD3", 1) + char(payload.size() >> 8) + char(payload.size() & 0xFF) + payload;
  const uint32_t crc = LUMO_CRC24q(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
  return frame + char(crc >> 16) + char((crc >> 8) & 0xFF) + char(crc & 0xFF);
}

const QByteArray kEmpty = QByteArray::fromHex("D30000 47EA4B");
const QByteArray kMessage1005 = rtcmFrame(QByteArray::fromHex("3ED0000102030405060708090A0B0C0D0E0F1011"));
const QByteArray kCorrupt1005 = [] {
  QByteArray frame = kMessage1005;
  frame[frame.size() - 1] = static_cast<char>(frame[frame.size() - 1] ^ 0x01);
  return frame;
}();

class Framer : public ::testing::Test {
 protected:
  void SetUp() override { accepted.clear(); }
  static size_t feed(RTCMFramer& framer, const QByteArray& bytes) {
    return framer.OnData(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
  static std::vector<uint16_t> numbers() {
    std::vector<uint16_t> found;
    for (const Accepted& frame : accepted) found.push_back(frame.number);
    return found;
  }
};

TEST_F(Framer, CutsFramesOutOfTheStream) {
  const struct {
    const char* name;
    QByteArray stream;
    size_t acceptedBytes;
    std::vector<uint16_t> numbers;
    uint32_t errors;
  } kStreams[] = {
      {"an empty frame carries no message number", kEmpty, 6, {0}, 0},
      {"garbage before a frame is dropped",
       QByteArray::fromHex("00FF1234") + kMessage1005,
       static_cast<size_t>(kMessage1005.size()),
       {1005},
       0},
      {"a corrupt frame, then a good one",
       kCorrupt1005 + kMessage1005,
       static_cast<size_t>(kMessage1005.size()),
       {1005},
       1},
      // A false preamble whose length takes in the real frame: the bytes held are searched again.
      {"a frame inside a rejected one",
       QByteArray::fromHex("D3001A") + kMessage1005 + QByteArray(12, '\x55'),
       static_cast<size_t>(kMessage1005.size()),
       {1005},
       1},
      {"frames back to back",
       kMessage1005 + kEmpty + kMessage1005,
       static_cast<size_t>(2 * kMessage1005.size() + kEmpty.size()),
       {1005, 0, 1005},
       0},
  };
  for (const auto& row : kStreams) {
    SCOPED_TRACE(row.name);
    // Split at every position, the stream gives what it gives whole.
    for (int split = 0; split <= row.stream.size(); ++split) {
      accepted.clear();
      RTCMFramer framer(nullptr, 2048);
      framer.SetMessageCallback(collect);
      const size_t bytes = feed(framer, row.stream.left(split)) + feed(framer, row.stream.mid(split));
      EXPECT_EQ(bytes, row.acceptedBytes) << "split at " << split;
      EXPECT_EQ(numbers(), row.numbers) << "split at " << split;
      EXPECT_EQ(framer.GetNumDecodedMessages(), row.numbers.size());
      EXPECT_EQ(framer.GetNumErrors(), row.errors) << "split at " << split;
    }
  }
  EXPECT_EQ(accepted.back().frame, kMessage1005);
}

TEST_F(Framer, TheLargestFrameFitsAndALongerOneIsRejectedAtItsHeader) {
  const QByteArray largest = rtcmFrame(QByteArray(1023, '\x3E'));
  RTCMFramer framer(nullptr, 1029);
  framer.SetMessageCallback(collect);
  EXPECT_EQ(feed(framer, largest), 1029u);

  // 16 bytes of room: a 774-byte frame is rejected at its third byte, and the search goes on from the second.
  alignas(4) std::array<uint8_t, 16> lent{};
  framer.SetBuffer(lent.data(), lent.size());
  EXPECT_EQ(framer.GetNumDecodedMessages(), 0u);
  EXPECT_EQ(feed(framer, QByteArray::fromHex("D3D3")), 0u);
  EXPECT_EQ(framer.GetNumErrors(), 0u);
  EXPECT_EQ(feed(framer, QByteArray::fromHex("00")), 0u);
  EXPECT_EQ(framer.GetNumErrors(), 1u);
  EXPECT_EQ(feed(framer, QByteArray::fromHex("0047EA4B")), 6u);  // D3 00 00 47 EA 4B from the second byte on
  EXPECT_EQ(numbers(), (std::vector<uint16_t>{0x3E3, 0}));
  EXPECT_EQ(accepted.back().at, lent.data());
}

TEST_F(Framer, WorksInABufferOfItsOwnOrALentOne) {
  const QByteArray eightBytes = rtcmFrame(QByteArray::fromHex("3ED0"));
  const QByteArray nineBytes = rtcmFrame(QByteArray::fromHex("3ED000"));
  // Below 3 bytes no buffer of its own: nothing is framed.
  for (size_t capacity : {0u, 2u}) {
    RTCMFramer framer(nullptr, capacity);
    EXPECT_EQ(feed(framer, kEmpty), 0u) << capacity;
    EXPECT_EQ(framer.GetNumDecodedMessages() + framer.GetNumErrors(), 0u) << capacity;
  }
  // From 3 on, 3 bytes more: 5 holds 8.
  RTCMFramer own(nullptr, 5);
  EXPECT_EQ(feed(own, kEmpty + eightBytes + nineBytes), 14u);
  EXPECT_EQ(own.GetNumErrors(), 1u);
  // A lent capacity below 6 changes nothing; a new buffer of its own frees the old one.
  alignas(4) std::array<uint8_t, 12> lent{};
  own.SetBuffer(lent.data(), 5);
  EXPECT_EQ(own.GetNumDecodedMessages(), 2u);
  own.SetBuffer(nullptr, 64);
  EXPECT_EQ(own.GetNumDecodedMessages() + own.GetNumErrors(), 0u);
  EXPECT_EQ(feed(own, nineBytes), 9u);

  // A lent buffer is used from its first 4-byte boundary on, with the bytes before it off its capacity: one
  // byte past a boundary, 9 bytes hold a 6-byte frame but not a 7-byte one. The framer never frees it.
  RTCMFramer borrowing(lent.data() + 1, 9);
  borrowing.SetMessageCallback(collect);
  accepted.clear();
  EXPECT_EQ(feed(borrowing, kEmpty + rtcmFrame(QByteArray::fromHex("3E")) + kEmpty), 12u);
  EXPECT_EQ(borrowing.GetNumErrors(), 1u);
  ASSERT_EQ(accepted.size(), 2u);
  EXPECT_EQ(accepted.front().at, lent.data() + 4);
  EXPECT_EQ(accepted.front().frame, kEmpty);
  // Exactly 6 bytes of room.
  borrowing.SetBuffer(lent.data(), 6);
  EXPECT_EQ(feed(borrowing, kEmpty), 6u);
}

TEST_F(Framer, ResetDropsAPartialFrameAndTheCounts) {
  RTCMFramer framer(nullptr, 64);
  feed(framer, kCorrupt1005 + kMessage1005.left(10));
  framer.Reset();
  EXPECT_EQ(framer.GetNumErrors() + framer.GetNumDecodedMessages(), 0u);
  EXPECT_EQ(feed(framer, kMessage1005.mid(10) + kEmpty), 6u);
}

// The message numbers of the frames lumo's RTCM 3 extractor (with its resynchronisation) finds.
std::vector<uint16_t> extractorNumbers(const QByteArray& bytes) {
  std::vector<uint16_t> found;
  Rtcm3FrameReader reader;
  for (const char byte : bytes) {
    reader.input(static_cast<uint8_t>(byte), [&found](const uint8_t* frame, uint16_t length) {
      LUMO_RTCM3_MSG_Base_T base;
      LUMO_Get_RTCM3_Base(&base, frame, length);
      found.push_back(static_cast<uint16_t>(base.msg_num));
    });
  }
  return found;
}

TEST_F(Framer, FindsInRealCapturesWhatLumosExtractorFinds) {
  const struct {
    const char* file;
    uint32_t errors;
  } kCaptures[] = {
      {"gpsd/rtcm3.log", 0},
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", 0},
      {"pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", 1},  // its first frame's CRC is broken
  };
  std::mt19937 random(49);
  std::uniform_int_distribution<int> pieceSize(1, 64);
  for (const auto& capture : kCaptures) {
    SCOPED_TRACE(capture.file);
    QFile file(QStringLiteral(LUMO_TEST_DATA_DIR "/") + capture.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    accepted.clear();
    RTCMFramer framer(nullptr, 2048);
    framer.SetMessageCallback(collect);
    size_t acceptedBytes = 0;
    for (int at = 0; at < bytes.size();) {
      const int size = pieceSize(random);
      acceptedBytes += feed(framer, bytes.mid(at, size));
      at += size;
    }
    const std::vector<uint16_t> expected = extractorNumbers(bytes);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(numbers(), expected);
    EXPECT_EQ(framer.GetNumErrors(), capture.errors);
    size_t frameBytes = 0;
    for (const Accepted& frame : accepted) frameBytes += static_cast<size_t>(frame.frame.size());
    EXPECT_EQ(acceptedBytes, frameBytes);
  }
}

TEST(NullStream, TakesEverythingAndStaysGood) {
  point_one::fusion_engine::common::NullStream stream;
  stream << "text " << 42 << std::string(1 << 16, 'x') << std::endl;
  stream.write("raw", 3).put('c');
  EXPECT_TRUE(stream.good());
}

}  // namespace
