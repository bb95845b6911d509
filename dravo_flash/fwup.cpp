#include "fwup.h"

#include "boot_frames.h"

#include "hd8xx0.h"
#include "nv_clock.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "xmodem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fwup {

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr std::uint64_t kSettleUs = 500 * kMicrosPerMilli;
constexpr int kRomBaud = 115200;
constexpr int kFastBaud = 460800;
constexpr double kPercent = 100.0;
constexpr float kBytesPerKib = 1024.0f;

// F1 D9 frames.
constexpr std::size_t kClassOffset = 2;
constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kPayloadOffset = 6;
constexpr std::uint8_t kAckClass = 0x05;
constexpr std::uint8_t kAckId = 0x01;

// Frames the boot ROM and the firmware are sent as they stand.
const bytes kUserToBoot1 = {0xF1, 0xD9, 0x06, 0x5F, 0x00, 0x00, 0x65, 0x35};
const bytes kUserToBoot2 = {0xF1, 0xD9, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
const bytes kClockAndRate = {0xF1, 0xD9, 0xF4, 0x00, 0x08, 0x00, 0x80, 0xBA,
                             0x8C, 0x01, 0x00, 0x08, 0x07, 0x00, 0xD2, 0x49};
const bytes kQueryA0 = {0xF1, 0xD9, 0xF4, 0x07, 0x01, 0x00, 0x02, 0xFE, 0xE5};
const bytes kQueryA2 = {0xF1, 0xD9, 0xF4, 0x20, 0x01, 0x00, 0x05, 0x1A, 0x4C};
const bytes kQueryB0 = {0xF1, 0xD9, 0xF4, 0x08, 0x04, 0x00, 0x00, 0x02, 0x00, 0x80, 0x82, 0x76};
const bytes kQueryB2 = {0xF1, 0xD9, 0xF4, 0x08, 0x04, 0x00, 0xFF, 0xFF, 0x4F, 0x00, 0x4D, 0x87};
const bytes kQueryC0 = {0xF1, 0xD9, 0xF4, 0x13, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x0E, 0x55};
const bytes kPortAndRate = {0xF1, 0xD9, 0x06, 0x00, 0x08, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x08, 0x07, 0x00, 0x1D, 0xBE};
const bytes kUpgradeMode = {0xF1, 0xD9, 0x06, 0x50, 0x01, 0x00, 0x01, 0x58, 0x62};

// Boot mode.
constexpr std::size_t kEnterReplySize = 40;
constexpr int kEnterReplyMs = 300;
constexpr char kStillUser[] = "BOOT";
constexpr int kBootReplyMs = 3000;
constexpr std::size_t kRomReplySize = 10;
constexpr std::size_t kTypeOneQueryReplySize = 12;
constexpr std::uint8_t kWriteClass = 0xF4;
constexpr std::uint8_t kWriteId = 0x05;
constexpr std::size_t kWriteHeaderSize = 12;
constexpr std::size_t kWriteFieldsSize = 6;  // address, sequence
constexpr std::uint8_t kWriteAcknowledged[2] = {0x01, 0x18};
constexpr std::size_t kWriteAckAt = 8;

struct flash_kind {
  int type;
  std::uint32_t base;
};
constexpr flash_kind kFlashBases[] = {{0, 0x00100000}, {1, 0x90000000}, {2, 0x00400000}};

// User mode.
constexpr std::size_t kPortReplySize = 20;
constexpr int kUserReplyMs = 3000;
constexpr std::uint64_t kHandshakeLimitMs = 3000;
constexpr std::size_t kHandshakeReadSize = 1024;
constexpr std::uint8_t kUpgradeAckCheck[2] = {0x5E, 0x87};
constexpr std::uint8_t kUpgradeClass = 0x06;
constexpr std::uint8_t kSoh = 0x01;
constexpr std::size_t kHeadBlockSize = 128;
constexpr char kHeadFileName[] = "gnss26rel16.gz";
constexpr int kEndByteMs = 60000;
constexpr std::uint8_t kCan = 0x18;
constexpr std::size_t kCancelCount = 5;
struct end_byte {
  std::uint8_t value;
  int position;
};
constexpr end_byte kEndSequence[] = {
    {xmodem::kAck, 672}, {xmodem::kStartRequest, 680}, {xmodem::kAck, 688}, {xmodem::kStartRequest, 696}};

// Boot frames of the master processor and a slave device.
constexpr std::uint8_t kSlaveStartId = 0xE2;
constexpr std::uint32_t kMasterAddress = 0x00010000;
constexpr std::uint32_t kSlaveAddress = 0x90000000;

// The 8-bit Fletcher sums that close an F1 D9 frame.
struct fletcher {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  void add(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
      a = static_cast<std::uint8_t>(a + bytes[index]);
      b = static_cast<std::uint8_t>(b + a);
    }
  }
};

void write_all(int port, const bytes& frame) { serial_write(port, frame.data(), static_cast<int>(frame.size())); }

void put_le16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put_le32(std::uint8_t* at, std::uint32_t value) {
  put_le16(at, static_cast<std::uint16_t>(value));
  put_le16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

int update_fail(const char* function, int position, int result) {
  log_line("[ERROR] [%s %d]: update fail\n", function, position);
  return result;
}

// ---- boot mode ----

std::uint32_t flash_base(int flash_type) {
  for (const flash_kind& kind : kFlashBases) {
    if (kind.type == flash_type) return kind.base;
  }
  return 0;
}

// Writes a frame and takes a reply of `expected` bytes (none when 0): whether it came whole.
bool query(int port, const bytes& frame, std::size_t expected) {
  write_all(port, frame);
  if (expected == 0) return true;
  std::uint8_t reply[kTypeOneQueryReplySize];
  return serial_read_until(port, reply, static_cast<int>(expected), kBootReplyMs) == static_cast<int>(expected);
}

bool query_flash(int port, int flash_type) {
  if (flash_type == 2) return query(port, kQueryA2, kRomReplySize) && query(port, kQueryB2, kRomReplySize);
  const std::size_t a0_reply = flash_type == 0 ? kRomReplySize : flash_type == 1 ? kTypeOneQueryReplySize : 0;
  return query(port, kQueryA0, a0_reply) && query(port, kQueryB0, kRomReplySize) && query(port, kQueryC0, kRomReplySize);
}

void sendfwboot(int port, std::uint32_t address, std::uint16_t sequence, const std::uint8_t* data, std::size_t count) {
  std::uint8_t header[kWriteHeaderSize] = {kSync1, kSync2, kWriteClass, kWriteId};
  put_le16(header + kLengthOffset, static_cast<std::uint16_t>(count + kWriteFieldsSize));
  put_le32(header + kPayloadOffset, address);
  put_le16(header + kPayloadOffset + 4, sequence);
  // The check bytes run on over the data, which goes out from where it lies.
  fletcher sums;
  sums.add(header + kClassOffset, kWriteHeaderSize - kClassOffset);
  sums.add(data, count);
  const std::uint8_t check[2] = {sums.a, sums.b};
  serial_write(port, header, sizeof header);
  if (count > 0) serial_write(port, data, static_cast<int>(count));
  serial_write(port, check, sizeof check);
}

// -1 for a short reply, 1 when the write is not acknowledged, else 0.
int flash_write(int port, std::uint32_t address, std::uint16_t sequence, const std::uint8_t* data, std::size_t count) {
  sendfwboot(port, address, sequence, data, count);
  std::uint8_t reply[kRomReplySize];
  if (serial_read_until(port, reply, sizeof reply, kBootReplyMs) != static_cast<int>(sizeof reply)) return -1;
  return std::memcmp(reply + kWriteAckAt, kWriteAcknowledged, sizeof kWriteAcknowledged) == 0 ? 0 : 1;
}

void boot_progress(std::size_t length, std::size_t left) {
  const std::size_t done = length - left;
  log_progress_lf(kPercent * static_cast<double>(done) / static_cast<double>(length));
  log_speed(static_cast<int>(done), static_cast<int>(length),
            (static_cast<float>(done) + kBytesPerKib) / kBytesPerKib);
}

// ---- user mode ----

void sendfw(int port, std::uint8_t head, std::uint8_t sequence, const std::uint8_t* data, std::size_t count) {
  const std::uint8_t header[3] = {head, sequence, static_cast<std::uint8_t>(~sequence)};
  const std::uint16_t crc = calcrc(data, count);
  const std::uint8_t check[2] = {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
  serial_write(port, header, sizeof header);
  serial_write(port, data, static_cast<int>(count));
  serial_write(port, check, sizeof check);
}

// Whether a handshake that began at `since_ms` is over: its time is up, or the module is gone.
bool handshake_over(int port, std::uint64_t since_ms) {
  return nv_clock::now_ms() - since_ms > kHandshakeLimitMs || serial_line_gone(port);
}

// Waits for the firmware's acknowledgement of the upgrade-mode frame.
bool upgrade_acknowledged(int port) {
  const std::uint64_t start = nv_clock::now_ms();
  std::uint8_t received[kHandshakeReadSize];
  std::uint8_t frame[kCollectorCapacity];
  while (!handshake_over(port, start)) {
    const int got = serial_read(port, received, sizeof received, kUserReplyMs);
    for (int index = 0; index < got; ++index) {
      std::size_t length = 0;
      if (Nv_FWUP_STEP_Composite(received[index], frame, length) != 0) continue;
      if (frame[kClassOffset] == kAckClass && frame[kClassOffset + 1] == kAckId && frame[kPayloadOffset] == kUpgradeClass &&
          std::memcmp(frame + length - 2, kUpgradeAckCheck, sizeof kUpgradeAckCheck) == 0) {
        return true;
      }
    }
  }
  // A module that left the line ended the handshake at once, long before its time limit.
  if (!serial_module_left(port)) log_line("[ERROR] SYNC time out 3000 ms\n");
  return false;
}

// Single bytes until `wanted` comes (directly after `before` when that is given); false after 3 s.
bool await_byte(int port, std::uint8_t wanted, int before) {
  const std::uint64_t start = nv_clock::now_ms();
  bool primed = before < 0;
  while (!handshake_over(port, start)) {
    std::uint8_t byte = 0;
    if (serial_read(port, &byte, 1, kUserReplyMs) != 1) continue;
    if (primed && byte == wanted) return true;
    primed = before < 0 || byte == before;
  }
  return false;
}

bool block_acknowledged(int port) {
  std::uint8_t byte = 0;
  return serial_read(port, &byte, 1, kUserReplyMs) == 1 && byte == xmodem::kAck;
}

void user_progress(std::size_t done, std::size_t length) {
  log_progress_lf(kPercent * static_cast<double>(done) / static_cast<double>(length));
  log_speed(static_cast<int>(done), static_cast<int>(length), static_cast<float>(done) / kBytesPerKib);
}

}  // namespace

std::uint16_t Nv_Check_Nolvex(const std::uint8_t* frame, std::size_t count) {
  if (frame == nullptr || count <= 3) return 0;
  fletcher sums;
  sums.add(frame + kClassOffset, count - kClassOffset);
  return static_cast<std::uint16_t>(sums.b << 8 | sums.a);
}

int Nv_FWUP_STEP_Composite(std::uint8_t byte, std::uint8_t* frame, std::size_t& length) {
  enum class step { sync1, sync2, cls, id, length_low, length_high, payload, check_a, check_b };
  static step at = step::sync1;
  static std::size_t count = 0;
  static std::size_t payload = 0;
  const auto restart = [&] {
    at = step::sync1;
    count = 0;
    return -1;
  };
  switch (at) {
    case step::sync1:
      if (byte != kSync1) return restart();
      frame[0] = byte;
      count = 1;
      at = step::sync2;
      return 1;
    case step::sync2:
      if (byte != kSync2) return restart();
      frame[count++] = byte;
      at = step::cls;
      return 1;
    case step::cls:
      frame[count++] = byte;
      at = step::id;
      return 1;
    case step::id:
      frame[count++] = byte;
      at = step::length_low;
      return 1;
    case step::length_low:
      frame[count++] = byte;
      at = step::length_high;
      return 1;
    case step::length_high:
      frame[count++] = byte;
      payload = static_cast<std::size_t>(frame[kLengthOffset]) | static_cast<std::size_t>(byte) << 8;
      // A frame that would not fit is no reply of ours: it is dropped, never stored.
      if (payload + kF1D9Overhead > kCollectorCapacity) return restart();
      at = payload == 0 ? step::check_a : step::payload;
      return 1;
    case step::payload:
      frame[count++] = byte;
      if (count == kPayloadOffset + payload) at = step::check_a;
      return 1;
    case step::check_a:
      frame[count++] = byte;
      at = step::check_b;
      return 1;
    case step::check_b: {
      frame[count++] = byte;
      const std::uint16_t check = Nv_Check_Nolvex(frame, count - 2);
      const bool good = frame[count - 2] == static_cast<std::uint8_t>(check) && frame[count - 1] == check >> 8;
      length = count;
      at = step::sync1;
      count = 0;
      return good ? 0 : -1;
    }
  }
  return restart();
}

std::uint16_t calcrc(const std::uint8_t* data, std::size_t count) { return crc16_ccitt(data, count); }

int fw_update_boot(int port, const std::uint8_t* image, std::size_t length, int flash_type) {
  // Block 0 is written last, after the rest: an image without a rest cannot be written this way.
  if (length <= kBootBlockSize) {
    log_line("[ERROR] Image too short for boot mode\n");
    return -1;
  }
  const std::uint32_t base = flash_base(flash_type);
  log_line("[INFO] Enter Boot Mode...\n");
  log_line("[INFO] Sets reference clock frequeney and baud rate...\n");
  if (hd8xx0::user2bootFlag != 0) {
    write_all(port, kUserToBoot1);
    platform_sleep(kSettleUs);
    write_all(port, kUserToBoot2);
    std::uint8_t reply[kEnterReplySize];
    const int got = serial_read_until(port, reply, sizeof reply, kEnterReplyMs);
    if (got >= 4 && std::memcmp(reply, kStillUser, 4) == 0) {
      log_line("[ERROR] Enter BOOT mode failed.\n");
      return -1;
    }
  }
  serial_change_br(port, kRomBaud);
  platform_sleep(kSettleUs);
  write_all(port, kClockAndRate);
  platform_sleep(kSettleUs);
  serial_change_br(port, kFastBaud);
  platform_sleep(kSettleUs);
  serial_flush(port);

  log_line("[INFO] Queries SPI flash ID or status...\n");
  if (!query_flash(port, flash_type)) return -1;
  if (flash_write(port, base, 0, nullptr, 0) < 0) return -1;

  log_line("[INFO] Sends firmware...\n");
  log_progress_lf(0.0);
  transfer_rate_begin(static_cast<int>(length));
  std::size_t left = length - kBootBlockSize;
  std::uint16_t sequence = 1;
  for (; left > 0; ++sequence) {
    const bool last = left <= kBootBlockSize;
    const std::size_t offset = static_cast<std::size_t>(sequence) * kBootBlockSize;
    const int acknowledged =
        flash_write(port, base + static_cast<std::uint32_t>(offset), sequence, image + offset, last ? left : kBootBlockSize);
    if (acknowledged < 0) return -1;
    if (acknowledged > 0) return update_fail("fw_update_boot", last ? 419 : 401, kBootBlockRefused);
    boot_progress(length, left);
    left = last ? 0 : left - kBootBlockSize;
  }
  const int acknowledged = flash_write(port, base, sequence, image, kBootBlockSize);
  if (acknowledged < 0) return -1;
  if (acknowledged > 0) return update_fail("fw_update_boot", 437, kBootFirstBlockRefused);
  boot_progress(length, 0);
  log_line("[INFO] boot: success\n");
  return 0;
}

int fw_update_user(int port, const std::uint8_t* image, std::size_t length) {
  serial_flush(port);
  log_line("[INFO] Sets the UART port to be used and the baud rate of the UART...\n");
  write_all(port, kPortAndRate);
  platform_sleep(kSettleUs);
  serial_change_br(port, kFastBaud);
  std::uint8_t ignored[kPortReplySize];
  serial_read(port, ignored, sizeof ignored, kUserReplyMs);

  log_line("[INFO] Enter Upgrade Mode...\n");
  write_all(port, kUpgradeMode);
  if (!upgrade_acknowledged(port)) return -1;
  if (!await_byte(port, xmodem::kStartRequest, -1)) return -1;

  log_line("[INFO] Send SOH PKG...\n");
  std::uint8_t head[kHeadBlockSize] = {};
  std::snprintf(reinterpret_cast<char*>(head) + sizeof kHeadFileName, kHeadBlockSize - sizeof kHeadFileName, "%zu",
                length);
  std::memcpy(head, kHeadFileName, sizeof kHeadFileName);
  sendfw(port, kSoh, 0, head, sizeof head);
  if (!await_byte(port, xmodem::kStartRequest, xmodem::kAck)) return -1;

  log_line("[INFO] Send STX PKG...\n");
  rate_clock_start();
  std::uint8_t sequence = 1;
  std::size_t left = length;
  for (; left > xmodem::kBlockSize; left -= xmodem::kBlockSize, ++sequence) {
    sendfw(port, xmodem::kStx, sequence, image + (length - left), xmodem::kBlockSize);
    if (!block_acknowledged(port)) return update_fail("fw_update_user", 638, kUserBlockRefused);
    user_progress(length - left + xmodem::kBlockSize, length);
  }
  std::uint8_t last[xmodem::kBlockSize];
  std::memset(last, xmodem::kFill, sizeof last);
  std::memcpy(last, image + (length - left), left);
  sendfw(port, xmodem::kStx, sequence, last, sizeof last);
  if (!block_acknowledged(port)) return update_fail("fw_update_user", 657, kUserLastBlockRefused);
  user_progress(length, length);

  const std::uint8_t eot = xmodem::kEot;
  serial_write(port, &eot, 1);
  const std::uint8_t empty[kHeadBlockSize] = {};
  sendfw(port, kSoh, 0, empty, sizeof empty);
  for (const end_byte& expected : kEndSequence) {
    std::uint8_t byte = 0;
    if (serial_read(port, &byte, 1, kEndByteMs) != 1 || byte != expected.value) {
      return update_fail("fw_update_user", expected.position, kUserEndRefused);
    }
  }
  std::uint8_t cancel[kCancelCount];
  const int got = serial_read(port, cancel, sizeof cancel, kEndByteMs);
  if (got != static_cast<int>(kCancelCount) ||
      std::any_of(cancel, cancel + kCancelCount, [](std::uint8_t byte) { return byte != kCan; })) {
    return update_fail("fw_update_user", 703, kUserEndRefused);
  }
  log_line("[INFO] upgrade: success\n");
  return 0;
}

namespace {

// The image in memory, as the boot-frame steps take it.
class memory_image final : public boot_frames::image_source {
 public:
  memory_image(const std::uint8_t* image, std::size_t length) : image_(image), length_(length) {}
  bool measure(std::uint32_t& length, std::uint32_t& crc) override {
    length = static_cast<std::uint32_t>(length_);
    std::uint8_t size_little_endian[4];
    put_le32(size_little_endian, length);
    crc = Nv_Check_CRC32(Nv_Check_CRC32(0, size_little_endian, 4), image_, length_);
    return true;
  }
  bool open() override {
    next_ = 0;
    return true;
  }
  bool read(std::uint8_t* into, std::size_t count) override {
    std::memcpy(into, image_ + next_, count);
    next_ += count;
    return true;
  }

 private:
  const std::uint8_t* image_;
  std::size_t length_;
  std::size_t next_ = 0;
};

}  // namespace

const boot_frames::frame_rules kHdFrameRules = {
    boot_frames::reply_reading::until_complete,
    "[INFO] Please power up the module within 15s.\n",
    false,  // no flush before the sync
    700,    // sync attempts
    0,      // no time limit of its own
    20,     // sync read ms
    20,     // pause ms after an attempt with bytes
    kBootBlockSize,
};

int fw_update_master(int port, const std::uint8_t* image, std::size_t length, std::uint8_t cls) {
  const bool master = cls == kMasterClass;
  const boot_frames::frame_upgrade upgrade = {cls, master ? kMasterAddress : kSlaveAddress,
                                              master ? boot_frames::kStartId : kSlaveStartId, !master, false};
  memory_image source(image, length);
  return boot_frames::run_frame_upgrade(port, upgrade, source, kHdFrameRules);
}

}  // namespace fwup
