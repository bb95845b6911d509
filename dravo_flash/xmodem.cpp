#include "xmodem.h"

#include "nv_clock.h"
#include "nv_log.h"

#include <array>
#include <cstring>

namespace xmodem {

namespace {

constexpr std::uint16_t kCrc16Polynomial = 0x1021;
constexpr int kBitsPerByte = 8;
constexpr int kByteWaitMs = 200;
// Receivers may acknowledge EOT only after the line has been quiet for a second, to tell it from noise; an
// EOT sent again sooner would keep them waiting for ever.
constexpr int kEndAnswerMs = 2000;
constexpr int kMostUnexpectedBytes = 10000;
constexpr int kMostNaks = 25;
constexpr int kEndAttempts = 10;
constexpr std::uint64_t kSilenceLimitMs = 60000;
constexpr std::uint8_t kNothing = 0x00;

constexpr std::array<std::uint16_t, 256> make_crc16tab() {
  std::array<std::uint16_t, 256> table{};
  for (std::uint32_t index = 0; index < table.size(); ++index) {
    std::uint32_t value = index << kBitsPerByte;
    for (int bit = 0; bit < kBitsPerByte; ++bit) value = (value & 0x8000u) ? (value << 1) ^ kCrc16Polynomial : value << 1;
    table[index] = static_cast<std::uint16_t>(value);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> crc16tab = make_crc16tab();

// EOT until the receiver acknowledges it, a bounded number of times; what came with the ACK is kept.
int end_transfer(xmodem_ctx& context) {
  std::uint8_t reply[kEndReplySize];
  for (int attempt = 0; attempt < kEndAttempts; ++attempt) {
    context.write(context.port, &kEot, 1);
    const int got = context.read(context.port, reply, static_cast<int>(kEndReplySize), kEndAnswerMs);
    if (got > 0 && reply[0] == kAck) {
      context.after_end_count = got - 1;
      std::memcpy(context.after_end, reply + 1, static_cast<std::size_t>(context.after_end_count));
      log_line(" receive ACK");
      return 0;
    }
    if (got == 0 && context.line_gone(context.port)) return kLineGone;
    log_line(" Unreceived ACK");
  }
  return kReceiverSilent;
}

}  // namespace

}  // namespace xmodem

std::uint16_t crc16_ccitt(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t crc = 0;
  for (std::size_t index = 0; index < count; ++index) {
    crc = static_cast<std::uint16_t>(crc << 8) ^ xmodem::crc16tab[((crc >> 8) ^ bytes[index]) & 0xFFu];
  }
  return crc;
}

void add_align(std::uint8_t* buffer, std::size_t count) {
  const std::size_t used = count % xmodem::kBlockSize;
  if (used != 0) std::memset(buffer + count, xmodem::kFill, xmodem::kBlockSize - used);
}

int sendframe(xmodem_ctx& context, const std::uint8_t* data, std::size_t count, int block) {
  std::uint8_t frame[xmodem::kFrameSize];
  std::uint8_t* body = frame + 3;
  frame[0] = xmodem::kStx;
  frame[1] = static_cast<std::uint8_t>(block);
  frame[2] = static_cast<std::uint8_t>(~block);
  std::memcpy(body, data, count);
  add_align(body, count);
  const std::uint16_t crc = crc16_ccitt(body, xmodem::kBlockSize);
  frame[xmodem::kFrameSize - 2] = static_cast<std::uint8_t>(crc >> 8);
  frame[xmodem::kFrameSize - 1] = static_cast<std::uint8_t>(crc);
  return context.write(context.port, frame, static_cast<int>(xmodem::kFrameSize));
}

int xmodem_send(xmodem_ctx& context) {
  using namespace xmodem;
  context.after_end_count = 0;
  std::uint8_t buffer[kBlockSize];
  std::size_t count = std::fread(buffer, 1, kBlockSize, context.file);
  int sent = static_cast<int>(count);
  int naks = 0;
  int unexpected = 0;
  bool acknowledged = false;  // a block has been taken: from now on "C" is noise
  std::uint64_t last_heard = nv_clock::now_ms();
  for (;;) {
    std::uint8_t byte = kNothing;
    if (context.read(context.port, &byte, 1, kByteWaitMs) != 1 || byte == kNothing) {
      if (context.line_gone(context.port)) return kLineGone;
      if (nv_clock::now_ms() - last_heard >= kSilenceLimitMs) return kReceiverSilent;
      continue;
    }
    last_heard = nv_clock::now_ms();
    if (byte == kStartRequest && !acknowledged) {
      context.block = 1;
      sendframe(context, buffer, count, context.block);
    } else if (byte == kNak && context.block > 0) {
      sendframe(context, buffer, count, context.block);
      if (++naks > kMostNaks) return kTooManyNaks;
    } else if (byte == kAck && context.block > 0) {
      acknowledged = true;
      naks = 0;
      unexpected = 0;
      if (count < kBlockSize) break;
      count = std::fread(buffer, 1, kBlockSize, context.file);
      if (count == 0) break;
      sendframe(context, buffer, count, ++context.block);
      sent += static_cast<int>(count);
      transfer_progress(sent, context.size);
    } else if (byte != kNak && ++unexpected > kMostUnexpectedBytes) {
      // A NAK before the first block asks for nothing and is ignored.
      return kTooMuchNoise;
    }
  }
  return end_transfer(context);
}
