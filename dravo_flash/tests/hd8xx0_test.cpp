// The pieces of the HD8xx0 path called directly: the F1 D9 check bytes and reply collector, the CRC-16 of the
// YMODEM-style blocks, MD5 against the RFC 1321 suite, the gzip inflate on streams made by Python's gzip, the
// package unpack, the model-prefix and mode rules, and the boot-frame reply checks with their lines.
#include "fwup.h"
#include "gzip.h"
#include "hd8xx0.h"
#include "md5.h"
#include "nv_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

TEST(Nolvex, ReproducesTheCheckBytesOfEveryFixedFrame) {
  const bytes frames[] = {
      {0xF1, 0xD9, 0x06, 0x5F, 0x00, 0x00, 0x65, 0x35},
      {0xF1, 0xD9, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34},
      {0xF1, 0xD9, 0xF4, 0x00, 0x08, 0x00, 0x80, 0xBA, 0x8C, 0x01, 0x00, 0x08, 0x07, 0x00, 0xD2, 0x49},
      {0xF1, 0xD9, 0xF4, 0x07, 0x01, 0x00, 0x02, 0xFE, 0xE5},
      {0xF1, 0xD9, 0xF4, 0x20, 0x01, 0x00, 0x05, 0x1A, 0x4C},
      {0xF1, 0xD9, 0xF4, 0x08, 0x04, 0x00, 0x00, 0x02, 0x00, 0x80, 0x82, 0x76},
      {0xF1, 0xD9, 0xF4, 0x08, 0x04, 0x00, 0xFF, 0xFF, 0x4F, 0x00, 0x4D, 0x87},
      {0xF1, 0xD9, 0xF4, 0x13, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x0E, 0x55},
      {0xF1, 0xD9, 0x06, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x00, 0x1D, 0xBE},
      {0xF1, 0xD9, 0x06, 0x50, 0x01, 0x00, 0x01, 0x58, 0x62},
      {0xF1, 0xD9, 0x05, 0x01, 0x02, 0x00, 0xF4, 0x05, 0x01, 0x18},
      {0xF1, 0xD9, 0x05, 0x01, 0x02, 0x00, 0x06, 0x50, 0x5E, 0x87},
      {0xF1, 0xD9, 0x05, 0x01, 0x02, 0x00, 0x06, 0x00, 0x0E, 0x37},
      {0xF1, 0xD9, 0x05, 0x00, 0x02, 0x00, 0x06, 0x50, 0x5D, 0x82},
  };
  for (const bytes& frame : frames) {
    const std::size_t count = frame.size() - 2;
    EXPECT_EQ(fwup::Nv_Check_Nolvex(frame.data(), count), frame[count + 1] << 8 | frame[count]) << frame.size();
  }
  EXPECT_EQ(fwup::Nv_Check_Nolvex(nullptr, 8), 0);
  EXPECT_EQ(fwup::Nv_Check_Nolvex(frames[0].data(), 3), 0);
}

TEST(Calcrc, IsCrc16Xmodem) {
  const char* text = "123456789";
  EXPECT_EQ(fwup::calcrc(reinterpret_cast<const std::uint8_t*>(text), 9), 0x31C3);
  EXPECT_EQ(fwup::calcrc(bytes(128).data(), 128), 0x0000);
}

// Feeds bytes to the collector; the frames it completes and how many bytes it threw away.
struct collected {
  std::vector<bytes> frames;
  int refused = 0;
};
collected collect(const bytes& stream) {
  collected result;
  // The collector keeps what it has stored of a frame in the caller's buffer: one buffer serves every call.
  static std::uint8_t frame[fwup::kCollectorCapacity];
  for (std::uint8_t byte : stream) {
    std::size_t length = 0;
    const int step = fwup::Nv_FWUP_STEP_Composite(byte, frame, length);
    if (step == 0) result.frames.emplace_back(frame, frame + length);
    if (step < 0) ++result.refused;
  }
  return result;
}

TEST(Collector, TakesFramesAfterNoiseAndAcrossCalls) {
  const bytes ack = {0xF1, 0xD9, 0x05, 0x01, 0x02, 0x00, 0x06, 0x50, 0x5E, 0x87};
  bytes stream = {0x00, 0x42, 0xF1, 0x13};  // noise, and an F1 that no D9 follows
  stream.insert(stream.end(), ack.begin(), ack.begin() + 4);
  collected first = collect(stream);
  EXPECT_TRUE(first.frames.empty());
  EXPECT_EQ(first.refused, 3);
  // The rest of the frame in a later call completes it.
  collected rest = collect(bytes(ack.begin() + 4, ack.end()));
  ASSERT_EQ(rest.frames.size(), 1u);
  EXPECT_EQ(rest.frames[0], ack);

  bytes bad = ack;
  bad.back() ^= 0x01;
  EXPECT_EQ(collect(bad).frames.size(), 0u);
  EXPECT_EQ(collect(ack).frames.size(), 1u);  // a refused frame leaves the collector ready
}

TEST(Collector, DropsAFrameLongerThanItsBuffer) {
  // A length of 0x0400 would not fit: the collector starts over at once and takes the next frame.
  bytes stream = {0xF1, 0xD9, 0x05, 0x01, 0x00, 0x04};
  const bytes ack = {0xF1, 0xD9, 0x05, 0x01, 0x02, 0x00, 0xF4, 0x05, 0x01, 0x18};
  stream.insert(stream.end(), ack.begin(), ack.end());
  collected result = collect(stream);
  ASSERT_EQ(result.frames.size(), 1u);
  EXPECT_EQ(result.frames[0], ack);
}

std::string hex(const std::uint8_t* data, std::size_t size) {
  std::string text;
  char pair[3];
  for (std::size_t index = 0; index < size; ++index) {
    std::snprintf(pair, sizeof pair, "%02x", data[index]);
    text += pair;
  }
  return text;
}

TEST(Md5, Rfc1321Suite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : suite) {
    std::uint8_t out[md5::kDigestSize];
    ASSERT_EQ(md5::ComputeHash(reinterpret_cast<const std::uint8_t*>(text), out, std::strlen(text)), 0);
    EXPECT_EQ(hex(out, sizeof out), digest) << '"' << text << '"';
  }
  // Taken in pieces that straddle the 64-byte blocks, the digest is the same.
  const std::string long_text = suite[6].first;
  md5::MD5_CTX context;
  md5::MD5Init(context);
  for (std::size_t at = 0; at < long_text.size(); at += 7) {
    md5::MD5Update(context, reinterpret_cast<const std::uint8_t*>(long_text.data()) + at,
                   std::min<std::size_t>(7, long_text.size() - at));
  }
  std::uint8_t out[md5::kDigestSize];
  md5::MD5Final(out, context);
  EXPECT_EQ(hex(out, sizeof out), suite[6].second);
  std::uint8_t unused[md5::kDigestSize];
  EXPECT_EQ(md5::ComputeHash(nullptr, unused, 0), -1);
}

// Streams made by Python's gzip.compress(..., mtime=0).
const bytes kGzipEmpty = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03,
                          0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const bytes kGzipCyfm = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x4B, 0xAE,
                         0x4C, 0xCB, 0x05, 0x00, 0xEA, 0x05, 0x53, 0x53, 0x04, 0x00, 0x00, 0x00};
const bytes kGzipFox = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x0B, 0xC9, 0x48, 0x55, 0x28,
                        0x2C, 0xCD, 0x4C, 0xCE, 0x56, 0x48, 0x2A, 0xCA, 0x2F, 0xCF, 0x53, 0x48, 0xCB, 0xAF, 0x50,
                        0xC8, 0x2A, 0xCD, 0x2D, 0x28, 0x56, 0xC8, 0x2F, 0x4B, 0x2D, 0x52, 0x28, 0x01, 0x4A, 0xE7,
                        0x24, 0x56, 0x55, 0x2A, 0xA4, 0xE4, 0xA7, 0xEB, 0x29, 0x84, 0x8C, 0x2A, 0x26, 0x57, 0x31,
                        0x00, 0xBB, 0x16, 0x0F, 0xE3, 0x68, 0x01, 0x00, 0x00};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int index = 0; index < times; ++index) all += text;
  return all;
}

TEST(GzDecompress, InflatesPythonStreams) {
  struct inflate_case {
    const bytes* stream;
    std::size_t capacity;
    int result;
    std::string content;
  };
  const std::string fox = repeated("The quick brown fox jumps over the lazy dog. ", 8);
  bytes damaged = kGzipFox;
  damaged[12] ^= 0xFF;  // a damaged deflate block: the dummy head does not rescue it
  bytes zlib_stream = {0x78, 0x9C, 0x4B, 0xAE, 0x4C, 0xCB, 0x05, 0x00, 0x04, 0x5C, 0x01, 0xA6};
  const bytes truncated(kGzipFox.begin(), kGzipFox.begin() + 30);
  const inflate_case cases[] = {
      {&kGzipEmpty, 64, 0, ""},
      {&kGzipCyfm, 64, 0, "cyfm"},
      {&kGzipFox, 1024, 0, fox},
      {&kGzipFox, 100, 0, fox.substr(0, 100)},  // cut at the capacity
      {&damaged, 1024, -1, ""},
      {&zlib_stream, 64, -1, ""},  // gzip only
  };
  for (const inflate_case& row : cases) {
    bytes out(row.capacity);
    std::size_t length = out.size();
    ASSERT_EQ(gzip::gzDecompress(row.stream->data(), row.stream->size(), out.data(), length), row.result)
        << row.content;
    if (row.result == 0) {
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(length)), row.content);
    }
  }
  // A stream that ends early gives what it held so far.
  bytes out(1024);
  std::size_t length = out.size();
  EXPECT_EQ(gzip::gzDecompress(truncated.data(), truncated.size(), out.data(), length), 0);
  EXPECT_LT(length, fox.size());
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(length)), fox.substr(0, length));
}

TEST(Modules, PrefixTableAndUserToBoot) {
  const std::pair<const char*, int> types[] = {
      {"HX10TAA", 0},  {"HX10TBA", 0}, {"HX10TDA", 0},  {"HX10TAAX", 0}, {"HX13T00", 1},    {"HX13TDA", 1},
      {"HX15TAB", 1},  {"HX16TAA", 1}, {"HX17TAB", 1},  {"HX18TAA", 2},  {"HX10TEA", -1},   {"HX13", -1},
      {"hx13taa", -1}, {"", -1},       {"HX17TAC", -1},
  };
  for (const auto& [model, type] : types) EXPECT_EQ(hd8xx0::flash_type_of(model), type) << model;
  const std::pair<const char*, bool> user_to_boot[] = {
      {"HX10TBA", true}, {"HX10TBC", true}, {"HX10TBAX", false}, {"HX10TAA", false}, {"HX10TB", false}};
  for (const auto& [model, flag] : user_to_boot) EXPECT_EQ(hd8xx0::user_to_boot_model(model), flag) << model;
}

TEST(Modules, ModeKeywordsCompareOverTheirOwnLength) {
  const std::pair<const char*, int> modes[] = {
      {"boot", 0},         {"bootx", 0},      {"user", 1},      {"master_user", 2}, {"master_user2", 2},
      {"slave_user", 4},   {"all_user", 6},   {"slave", 3},     {"", 3},            {"BOOT", 3},
  };
  for (const auto& [text, mode] : modes) EXPECT_EQ(hd8xx0::mode_of(text, 3), mode) << text;
}

// A package in memory: a header of 4 + `header` bytes, then `body`.
bytes package_of(const bytes& body, std::size_t header = 12) {
  bytes package = {'C', 'Y', static_cast<std::uint8_t>(header >> 8), static_cast<std::uint8_t>(header)};
  package.resize(4 + header, 0x5A);
  package.insert(package.end(), body.begin(), body.end());
  return package;
}

TEST(Unpack, RefusesWhatHoldsNoCheckedImage) {
  // Content "cyfm": shorter than a digest.
  const std::uint8_t* image = nullptr;
  std::size_t length = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(hd8xx0::unpack_cyfm(package_of(kGzipCyfm).data(), package_of(kGzipCyfm).size(), image, length, 1), -1);
  const bytes past_end = package_of(kGzipCyfm, 0xFFF0);
  EXPECT_EQ(hd8xx0::unpack_cyfm(past_end.data(), 40, image, length, 1), -1);
  // 360 bytes that are not a digest followed by its image.
  EXPECT_EQ(hd8xx0::unpack_cyfm(package_of(kGzipFox).data(), package_of(kGzipFox).size(), image, length, 1), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  std::size_t found = 0;
  for (std::size_t at = 0; (at = out.find("[ERROR] [uzip_cyfm 300]md5 check is incorrect\n", at)) != std::string::npos; ++at) {
    ++found;
  }
  EXPECT_EQ(found, 3u) << out;
}

// A 14-byte boot-frame reply with `status`, its length field and last byte as given.
bytes boot_reply(std::uint8_t status, std::uint16_t length = 4, std::uint8_t end = 0x55) {
  bytes reply = {0xAA, 0x02, 0x01, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0x02,
                 0x01, 0x00, status};
  const std::uint32_t crc = Nv_Check_CRC32(0, reply.data() + 1, 4 + std::min<std::size_t>(length, 4));
  for (int shift = 24; shift >= 0; shift -= 8) reply.push_back(static_cast<std::uint8_t>(crc >> shift));
  reply.push_back(end);
  return reply;
}

TEST(BootReply, StatusLines) {
  const std::pair<std::uint8_t, const char*> statuses[] = {
      {0x00, ""},
      {0x01, "Unknow error."},
      {0x02, "CRC32 checksum error."},
      {0x03, "Timeout."},
      {0x04, "Unsupported message."},
      {0x05, "Message package error."},
      {0x06, "Message fm size error."},
      {0x10, "GNSS synchronization error."},
      {0x11, "GNSS change baud rate error."},
      {0x12, "GNSS Bootloader error."},
      {0x13, "GNSS firmware information error."},
      {0x14, "GNSS firmware upgrade error."},
      {0x20, "APP firmware area erase error."},
      {0x21, "APP firmware write to Flash error."},
      {0x15, "ACK not expected [15]"},
      {0xAB, "ACK not expected [ab]"},
  };
  for (const auto& [status, line] : statuses) {
    testing::internal::CaptureStdout();
    const int result = boot_frames::judge_boot_reply(boot_reply(status).data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, status == 0 ? 0 : -1) << line;
    if (status == 0) {
      EXPECT_EQ(out, "");
    } else {
      EXPECT_NE(out.find(std::string("[ERROR] ") + line + "\n"), std::string::npos) << out;
    }
  }
}

TEST(BootReply, MalformedRepliesRefusedWithoutALine) {
  bytes bad_crc = boot_reply(0);
  bad_crc[10] ^= 0x01;
  bytes bad_start = boot_reply(0);
  bad_start[0] = 0xAB;
  const bytes malformed[] = {boot_reply(0, 4, 0x54), boot_reply(0, 5), bad_crc, bad_start};
  for (const bytes& reply : malformed) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(boot_frames::judge_boot_reply(reply.data()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  // A shorter length field narrows the CRC's range; the status stays at its place.
  EXPECT_EQ(boot_frames::judge_boot_reply(boot_reply(0, 3).data()), 0);
}

}  // namespace
