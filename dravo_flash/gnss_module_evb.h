// The maker's boot loader protocol, as the evaluation board speaks it: a sync-word handshake, then frames
// AA class id length(2) payload CRC-32(4) 55, big-endian, each command answered by a reply frame. The HX5T and
// the KT5030 upgrade speak the same protocol with other timing, reply rules and texts; each routine describes
// its differences in a `boot_routine` and runs the one flow below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gnss_module_evb {

constexpr std::uint8_t kFrameStart = 0xAA;
constexpr std::uint8_t kFrameEnd = 0x55;
constexpr std::size_t kFrameHeaderSize = 5;  // start, class, id, length(2)
constexpr std::size_t kFrameCrcSize = 4;
constexpr std::size_t kFrameOverhead = kFrameHeaderSize + kFrameCrcSize + 1;
constexpr std::size_t kReplyBufferSize = 128;
constexpr std::uint8_t kCommandClass = 0x02;

// The handshake before the first frame: each host word answered by its module word.
using sync_word = std::array<std::uint8_t, 4>;
constexpr sync_word kFirstHostWord = {0x09, 0x13, 0x56, 0x4E};
constexpr sync_word kFirstModuleWord = {0x4D, 0x3A, 0xFC, 0xAA};
constexpr sync_word kSecondHostWord = {0x04, 0xA5, 0x03, 0x12};
constexpr sync_word kSecondModuleWord = {0xA0, 0x5B, 0xFD, 0x55};

// Step results, printed after "err: 0x".
constexpr int kImageMissing = 0x103;
constexpr int kUnexpectedReply = 0x107;
constexpr int kRetriesExhausted = 0x108;
constexpr int kNoSyncAnswer = 0x400;
constexpr int kWrongSecondSyncWord = 0x401;
constexpr int kBadEndByte = 0x402;
constexpr int kBadCrc = 0x403;
constexpr int kNoReply = 0x404;

enum class reply_rule {
  same_class,  // reply class and payload bytes 0-1 echo the request, then a zero status
  kt5030,      // exact payload length, payload byte 0 is 0x02, byte 1 the request id, then a zero status
};

struct command {
  std::uint8_t cls;
  std::uint8_t id;
};

// Everything in which the routines of this protocol differ.
struct boot_routine {
  const char* entry_line;
  const char* options;
  // Checks the -t text and gives the firmware information word at offset 8; null when -t takes no text.
  int (*choose_mode)(const char* mode, std::uint32_t& information_word);
  int command_pause_ms;     // after a sync word or a command frame other than a block
  int sync_byte_wait_ms;    // per byte while answering the first sync word
  int reply_byte_wait_ms;   // per byte of a reply
  reply_rule rule;
  const command* boot_version;  // null when not asked
  std::uint32_t information_tail;  // firmware information word at offset 12
  std::size_t block_size;
  int block_sends;          // sends of one block before the transfer gives up
  const command* reset;     // null when the module is not reset at the end
  // Texts that differ; those with "%s" get the -t text.
  const char* information_line;
  const char* erase_line;   // null when nothing is printed before the erase
  const char* erase_error;
  const char* send_line;
  const char* send_error;
};

// Builds a frame around the `payload_size` bytes already at frame + kFrameHeaderSize; its length.
std::size_t finish_frame(std::uint8_t* frame, command request, std::size_t payload_size);

int Nv_GNSS_MODULE_EVB_Sync(int port, const boot_routine& routine);
// Receives one reply frame into `reply` (kReplyBufferSize bytes).
int Nv_GNSS_MODULE_EVB_RecvAndParseRspFormat(int port, std::uint8_t* reply, const boot_routine& routine);
// 0 when the received reply answers `request` under the routine's rule, else kUnexpectedReply.
int check_reply(const std::uint8_t* reply, command request, bool boot_version, const boot_routine& routine);

// The whole download: options, connect, sync, boot version, information, erase, image, reset.
int run_boot_upgrade(int argc, char** argv, const boot_routine& routine);

// The evaluation board's routine, from which the others are told by their differences.
boot_routine evaluation_board();

}  // namespace gnss_module_evb

