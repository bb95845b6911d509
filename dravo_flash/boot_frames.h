// The boot-frame upgrade: an image loaded through the maker's boot frames (AA class id length(2) payload
// CRC-32(4) 55, big-endian) after a sync-word handshake: flash address, image information, start command,
// numbered data blocks and, for a slave device, a restart, each answered by a 14-byte status reply. HD8xx0
// modules load their master processor and slave device this way from memory; STA8100 modules load a flash
// area from the firmware file. Where the two differ (`frame_rules`, `frame_upgrade`) is all that stays apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boot_frames {

constexpr std::size_t kReplySize = 14;
constexpr std::size_t kInformationSize = 16;
constexpr std::size_t kLongInformationSize = 32;
constexpr std::uint8_t kStartId = 0x03;

enum class reply_reading {
  until_complete,  // reads until 14 bytes have come
  one_read,        // one read of up to 14 bytes; fewer is a refused reply
};

// How a path syncs, reads replies and cuts the image.
struct frame_rules {
  reply_reading reading;
  const char* power_up_line;
  bool flush_before_sync;
  int sync_attempts;   // 0: attempts until sync_limit_ms have passed, then "SYNC time out"
  int sync_limit_ms;
  int sync_read_ms;
  int sync_pause_ms;   // after an attempt that brought bytes
  std::size_t block_size;
};

// Where the image comes from.
class image_source {
 public:
  virtual ~image_source() = default;
  // The image's length and its CRC (over the length as four bytes little-endian, then the image); false
  // after its line.
  virtual bool measure(std::uint32_t& length, std::uint32_t& crc) = 0;
  // Ready to hand out the image from its start; false after its line.
  virtual bool open() = 0;
  // The next `count` bytes; false after its line.
  virtual bool read(std::uint8_t* into, std::size_t count) = 0;
};

// One upgrade of one class.
struct frame_upgrade {
  std::uint8_t cls;
  std::uint32_t address;
  std::uint8_t start_id;
  bool slave;               // start first, restart after the blocks
  bool long_information;    // the 32-byte information of the STA8100's GNSS areas
};

// Reads and judges one reply: 0, or -1 after the line the status calls for (none for a malformed reply).
int upgrade_RecvAndParseRspFormat(int port, int timeout_ms, reply_reading reading);
// Judges a 14-byte reply.
int judge_boot_reply(const std::uint8_t* reply);
int Nv_Nmea_Sync_Module(int port, const frame_rules& rules);

// The information payload (kInformationSize or kLongInformationSize bytes); its size.
std::size_t information_payload(std::uint8_t* payload, std::uint32_t length, std::uint32_t crc, std::uint32_t address,
                                bool long_form);

// Sync and every step in its order, each failure with its line: 0 or -1.
int run_frame_upgrade(int port, const frame_upgrade& upgrade, image_source& image, const frame_rules& rules);

}  // namespace boot_frames
