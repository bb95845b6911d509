// The sending side of XMODEM-1K with CRC-16: 1029-byte frames STX, block number, its complement, 1024 data
// bytes (the last block filled up with 0x1A) and the CRC-16 high byte first. The receiver starts the transfer
// with "C", acknowledges each block with ACK or asks for it again with NAK; EOT ends the transfer.
#pragma once

#include "nv_uart.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace xmodem {

constexpr std::size_t kBlockSize = 1024;
constexpr std::size_t kFrameSize = kBlockSize + 5;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kStartRequest = 'C';
constexpr std::uint8_t kFill = 0x1A;

// Results of xmodem_send besides 0.
constexpr int kTooMuchNoise = -203;     // more than 10000 unexpected bytes since the last ACK
constexpr int kReceiverSilent = -204;   // a minute without a word, or EOT never acknowledged
constexpr int kTooManyNaks = -205;      // more than 25 NAKs for one block
constexpr int kLineGone = -206;         // the line hung up: the device is gone

// Most bytes read at once while waiting for the ACK of the end of transfer.
constexpr std::size_t kEndReplySize = 256;

}  // namespace xmodem

struct xmodem_ctx {
  int port = -1;
  std::FILE* file = nullptr;  // positioned at the first byte to send
  int block = 0;              // current block number, 0 before the first
  int size = 0;               // bytes to send, for the progress lines
  int (*read)(int port, std::uint8_t* buffer, int count, int timeout_ms) = serial_read;
  int (*write)(int port, const std::uint8_t* data, int count) = serial_write;
  bool (*line_gone)(int port) = serial_line_gone;
  // What the receiver sent after the ACK of the end of transfer in the same read: a loader may answer at
  // once with what comes next, its verdict say.
  std::uint8_t after_end[xmodem::kEndReplySize] = {};
  int after_end_count = 0;
};

// CRC-16/XMODEM: polynomial 0x1021, start 0, no reflection, no final exclusive-or.
std::uint16_t crc16_ccitt(const std::uint8_t* bytes, std::size_t count);
// Fills a block up to a whole 1024 bytes with 0x1A.
void add_align(std::uint8_t* buffer, std::size_t count);
// Builds and writes one frame of `count` data bytes; the number of bytes written.
int sendframe(xmodem_ctx& context, const std::uint8_t* data, std::size_t count, int block);
// Sends the rest of the context's file: 0 or one of the results above. A hung-up line ends it at once.
int xmodem_send(xmodem_ctx& context);
