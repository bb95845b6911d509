#include "boot_frames.h"

#include "gnss_module_evb.h"
#include "nv_clock.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace boot_frames {

namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr double kPercent = 100.0;
constexpr float kBytesPerKib = 1024.0f;
constexpr int kSecondWordMs = 10000;
// The longest a module takes to answer, behind a USB serial adapter's latency included.
constexpr int kLateAnswerMs = 50;
constexpr std::size_t kSyncReadSize = 1024;
constexpr int kStepReplyMs = 3000;
constexpr int kStartReplyMs = 180000;
constexpr int kBlockReplyMs = 10000;
constexpr std::size_t kReplyPayloadMax = 4;
constexpr std::size_t kReplyStatusAt = 8;
constexpr std::size_t kReplyCrcAt = 9;
constexpr std::uint32_t kInformationTail = 0x01000000;  // the bytes 01 00 00 00
// The fixed words after length and CRC in the long information.
constexpr std::uint32_t kLongInformationWords[] = {0x10000000, 0x00000400, 0x00170000, 0x00090000, 0x01000000, 0};
constexpr std::size_t kBlockNumberSize = 4;
constexpr std::uint8_t kAddressId = 0x01;
constexpr std::uint8_t kInformationId = 0x02;
constexpr std::uint8_t kBlockId = 0x04;
constexpr std::uint8_t kRestartId = 0xE1;

struct reply_status {
  std::uint8_t status;
  const char* line;
};
constexpr reply_status kStatusLines[] = {
    {0x01, "[ERROR] Unknow error.\n"},
    {0x02, "[ERROR] CRC32 checksum error.\n"},
    {0x03, "[ERROR] Timeout.\n"},
    {0x04, "[ERROR] Unsupported message.\n"},
    {0x05, "[ERROR] Message package error.\n"},
    {0x06, "[ERROR] Message fm size error.\n"},
    {0x10, "[ERROR] GNSS synchronization error.\n"},
    {0x11, "[ERROR] GNSS change baud rate error.\n"},
    {0x12, "[ERROR] GNSS Bootloader error.\n"},
    {0x13, "[ERROR] GNSS firmware information error.\n"},
    {0x14, "[ERROR] GNSS firmware upgrade error.\n"},
    {0x20, "[ERROR] APP firmware area erase error.\n"},
    {0x21, "[ERROR] APP firmware write to Flash error.\n"},
};

int receive_reply(int port, std::uint8_t* reply, int timeout_ms, reply_reading reading) {
  std::size_t stored = 0;
  while (stored < kReplySize) {
    const int got = serial_read(port, reply + stored, static_cast<int>(kReplySize - stored),
                                timeout_ms + serial_sending_ms(port));
    if (got <= 0) {
      if (!serial_module_left(port)) log_line("[ERROR] ACK time out %d ms\n", timeout_ms);
      return -1;
    }
    stored += static_cast<std::size_t>(got);
    if (reading == reply_reading::one_read && stored < kReplySize) return -1;
  }
  return 0;
}

int send_step(int port, std::uint8_t cls, std::uint8_t id, std::uint8_t* frame, std::size_t payload_size,
              int timeout_ms, const frame_rules& rules) {
  const std::size_t size = gnss_module_evb::finish_frame(frame, {cls, id}, payload_size);
  serial_write(port, frame, static_cast<int>(size));
  return upgrade_RecvAndParseRspFormat(port, timeout_ms, rules.reading);
}

int send_bare(int port, std::uint8_t cls, std::uint8_t id, const frame_rules& rules) {
  std::uint8_t frame[gnss_module_evb::kFrameOverhead];
  return send_step(port, cls, id, frame, 0, kStartReplyMs, rules);
}

std::uint8_t* payload_of(std::uint8_t* frame) { return frame + gnss_module_evb::kFrameHeaderSize; }

int Nv_Nmea_Send_Firmware_Address(int port, const frame_upgrade& upgrade, const frame_rules& rules) {
  log_line("[INFO] Send Firmware Address...\n");
  std::uint8_t frame[gnss_module_evb::kFrameOverhead + 4];
  put_be32(payload_of(frame), upgrade.address);
  return send_step(port, upgrade.cls, kAddressId, frame, 4, kStepReplyMs, rules);
}

int Nv_Nmea_Send_Firmware_Info(int port, const frame_upgrade& upgrade, image_source& image, std::uint32_t& length,
                               const frame_rules& rules) {
  log_line("[INFO] Send Firmware Information...\n");
  std::uint32_t crc = 0;
  // Nothing is announced for an image that cannot be measured.
  if (!image.measure(length, crc)) return -1;
  std::uint8_t frame[gnss_module_evb::kFrameOverhead + kLongInformationSize];
  const std::size_t size = information_payload(payload_of(frame), length, crc, upgrade.address, upgrade.long_information);
  return send_step(port, upgrade.cls, kInformationId, frame, size, kStepReplyMs, rules);
}

int Nv_Nmea_Send_Start_Upgrade(int port, const frame_upgrade& upgrade, const frame_rules& rules) {
  log_line("[INFO] Send Firmware Upgrade Command...\n");
  return send_bare(port, upgrade.cls, upgrade.start_id, rules);
}

int Nv_Nmea_Send_Restart_Module(int port, const frame_upgrade& upgrade, const frame_rules& rules) {
  log_line("[INFO] Send Firmware Upgrade Command...\n");
  return send_bare(port, upgrade.cls, kRestartId, rules);
}

int Nv_Nmea_Send_Firmware(int port, const frame_upgrade& upgrade, image_source& image, std::uint32_t length,
                          const frame_rules& rules) {
  if (!image.open()) return -1;
  log_line("[INFO] Sending Firmware...\n");
  rate_clock_start();
  std::vector<std::uint8_t> frame(gnss_module_evb::kFrameOverhead + kBlockNumberSize + rules.block_size);
  std::uint8_t* payload = payload_of(frame.data());
  std::uint32_t number = 0;
  for (std::uint32_t sent = 0; sent < length; ++number) {
    const std::size_t piece = std::min<std::size_t>(rules.block_size, length - sent);
    put_be32(payload, number);
    if (!image.read(payload + kBlockNumberSize, piece)) return -1;
    if (send_step(port, upgrade.cls, kBlockId, frame.data(), kBlockNumberSize + piece, kBlockReplyMs, rules) != 0) {
      return -1;
    }
    sent += static_cast<std::uint32_t>(piece);
    log_progress_lf(kPercent * sent / length);
    log_speed(static_cast<int>(sent), static_cast<int>(length), static_cast<float>(sent) / kBytesPerKib);
  }
  return 0;
}

// A module that answers late is still answering the first words written after the one it answered: those
// answers are read and dropped, until the line has been quiet for a module's longest answer time, so that the
// second word's read meets only its own answer. A module that never falls quiet is cut off after the second
// word's time-out.
void drop_late_answers(int port) {
  const std::uint64_t start = nv_clock::now_ms();
  std::uint8_t dropped[kSyncReadSize];
  while (serial_read(port, dropped, sizeof dropped, kLateAnswerMs) > 0 &&
         nv_clock::now_ms() - start < static_cast<std::uint64_t>(kSecondWordMs)) {
  }
}

int step_fail(const char* line) {
  log_line("%s", line);
  return -1;
}

}  // namespace

int judge_boot_reply(const std::uint8_t* reply) {
  const std::size_t length = static_cast<std::size_t>(reply[3]) << 8 | reply[4];
  // A length beyond the reply's four payload bytes would take the check past what was received.
  if (reply[0] != gnss_module_evb::kFrameStart || reply[kReplySize - 1] != gnss_module_evb::kFrameEnd ||
      length > kReplyPayloadMax || get_be32(reply + kReplyCrcAt) != Nv_Check_CRC32(0, reply + 1, 4 + length)) {
    return -1;
  }
  const std::uint8_t status = reply[kReplyStatusAt];
  if (status == 0) return 0;
  for (const reply_status& known : kStatusLines) {
    if (known.status == status) return step_fail(known.line);
  }
  log_line("[ERROR] ACK not expected [%02x]\n", status);
  return -1;
}

int upgrade_RecvAndParseRspFormat(int port, int timeout_ms, reply_reading reading) {
  std::uint8_t reply[kReplySize];
  if (receive_reply(port, reply, timeout_ms, reading) != 0) return -1;
  return judge_boot_reply(reply);
}

int Nv_Nmea_Sync_Module(int port, const frame_rules& rules) {
  log_line("[INFO] Synchronize...\n");
  log_line("%s", rules.power_up_line);
  if (rules.flush_before_sync) serial_flush(port);
  const auto& answer = gnss_module_evb::kFirstModuleWord;
  const std::uint64_t start = nv_clock::now_ms();
  const auto more = [&](int attempt) {
    if (serial_line_gone(port)) return false;
    return rules.sync_attempts > 0 ? attempt < rules.sync_attempts
                                   : nv_clock::now_ms() - start <= static_cast<std::uint64_t>(rules.sync_limit_ms);
  };
  std::size_t matched = 0;
  std::uint8_t received[kSyncReadSize];
  for (int attempt = 0; more(attempt); ++attempt) {
    serial_write(port, gnss_module_evb::kFirstHostWord.data(), static_cast<int>(gnss_module_evb::kFirstHostWord.size()));
    const int got = serial_read(port, received, sizeof received, rules.sync_read_ms);
    for (int index = 0; index < got && matched < answer.size(); ++index) {
      matched = received[index] == answer[matched] ? matched + 1 : 0;
    }
    if (matched == answer.size()) {
      const auto& second = gnss_module_evb::kSecondModuleWord;
      drop_late_answers(port);
      serial_write(port, gnss_module_evb::kSecondHostWord.data(),
                   static_cast<int>(gnss_module_evb::kSecondHostWord.size()));
      const int reply = serial_read(port, received, sizeof received, kSecondWordMs);
      // What came after the word is dropped with the read: the address frame, the next step, is not written yet.
      if (reply >= static_cast<int>(second.size()) && std::equal(second.begin(), second.end(), received)) return 0;
      if (reply > 0) {
        log_line("[ERROR] ACK not expected [%02x]\n", received[0]);
      } else if (!serial_module_left(port)) {
        log_line("[ERROR] ACK time out %d ms\n", kSecondWordMs);
      }
      return -1;
    }
    if (got > 0) platform_sleep(static_cast<std::uint64_t>(rules.sync_pause_ms) * kMicrosPerMilli);
  }
  // A module that left the line ended the sync at once, long before its time limit.
  if (!serial_module_left(port) && rules.sync_attempts == 0) {
    log_line("[ERROR] SYNC time out %d ms\n", rules.sync_limit_ms);
  }
  return -1;
}

std::size_t information_payload(std::uint8_t* payload, std::uint32_t length, std::uint32_t crc, std::uint32_t address,
                                bool long_form) {
  put_be32(payload, length);
  put_be32(payload + 4, crc);
  if (long_form) {
    std::size_t at = 8;
    for (const std::uint32_t word : kLongInformationWords) {
      put_be32(payload + at, word);
      at += 4;
    }
    return kLongInformationSize;
  }
  put_be32(payload + 8, address);
  put_be32(payload + 12, kInformationTail);
  return kInformationSize;
}

int run_frame_upgrade(int port, const frame_upgrade& upgrade, image_source& image, const frame_rules& rules) {
  constexpr const char* kAddressFailed = "[ERROR] Send firmware address failed.Upgrade failed.\n";
  constexpr const char* kInformationFailed = "[ERROR] Send firmware information failed.Upgrade failed.\n";
  constexpr const char* kCommandFailed = "[ERROR] Send upgrade command failed.Upgrade failed.\n";
  constexpr const char* kFirmwareFailed = "[ERROR] Send firmware failed.Upgrade failed.\n";
  if (Nv_Nmea_Sync_Module(port, rules) != 0) return step_fail("[ERROR] Sync module failed.Upgrade failed.\n");
  if (upgrade.slave && Nv_Nmea_Send_Start_Upgrade(port, upgrade, rules) != 0) return step_fail(kCommandFailed);
  if (Nv_Nmea_Send_Firmware_Address(port, upgrade, rules) != 0) return step_fail(kAddressFailed);
  std::uint32_t length = 0;
  if (Nv_Nmea_Send_Firmware_Info(port, upgrade, image, length, rules) != 0) return step_fail(kInformationFailed);
  if (!upgrade.slave && Nv_Nmea_Send_Start_Upgrade(port, upgrade, rules) != 0) return step_fail(kCommandFailed);
  if (Nv_Nmea_Send_Firmware(port, upgrade, image, length, rules) != 0) return step_fail(kFirmwareFailed);
  if (upgrade.slave && Nv_Nmea_Send_Restart_Module(port, upgrade, rules) != 0) return step_fail(kCommandFailed);
  return 0;
}

}  // namespace boot_frames
