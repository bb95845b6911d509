// AG3335 modules: the boot ROM at the -b rate takes the download agent, which then runs at the -l rate.
#include "ag3335.h"

#include "firmware_limits.h"
#include "flash_routines.h"
#include "nv_clock.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ag3335 {

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr int kAnswerMs = 500;
constexpr int kImageSumAnswerMs = 3000;
constexpr int kPollAnswerMs = 400;
// The agent may go quiet while it erases; a minute without a word means it will not speak again.
constexpr std::uint64_t kPollSilenceLimitMs = 60000;
constexpr int kPauseMs = 1;
constexpr int kRateSwitchPauseMs = 100;
constexpr int kRateProbes = 20;

constexpr auto kFullFlashLength = static_cast<std::uint32_t>(firmware_limits::kAgFlashLength);
constexpr std::uint32_t kModuleFlashLength = 0x3E0000;
constexpr std::uint32_t kKeepLastSectorLength = 0x3EF000;
constexpr const char* kFullFlashModels[] = {"HX2TAA", "HX2TBA", "HX21TAL"};
constexpr const char* kModelsOfFolders[] = {"HX22TA", "HX2TAA", "HX2TBA", "HX21TBA", "HX21TAL"};
constexpr const char* kSharedFlashFolderMark = "CSA";
constexpr const char* kBootLoaderImage = "bootloader.bin";

constexpr std::uint8_t kAck = 0x5A;
constexpr std::uint8_t kPacketAck = 0x69;
constexpr std::uint8_t kOtherImageEnd = 0xA5;
constexpr std::uint8_t kRateProbe = 0xC0;
constexpr std::uint8_t kWrite = 0xB2;
constexpr std::uint8_t kEraseCommand[] = {0xD4, 0x00};
constexpr std::uint8_t kPollAnswerSize = 5;  // status word, then the percentage
constexpr std::uint32_t kEraseStatus = 0x00000BCD;
constexpr int kFirstPolledPercent = 2;
constexpr int kLastPolledPercent = 99;
constexpr std::uint8_t kDonePercent = 100;
constexpr std::size_t kNumberSize = 4;

// The agent's greeting before the rate switch: what the host sends and what the agent answers.
struct exchange_step {
  bytes host;
  bytes agent;
};
const exchange_step kGreeting[] = {
    {{0x3F}, {0x0C}}, {{0xF3}, {0x3F}}, {{0xC0}, {0xF3}}, {{0x0C, 0x00}, {0x5A, 0x69, 0x69}},
    {{0x5A, 0x00}, {0x69}}, {{0x5A}, {0x69}},
};

// The agent's report after the rate switch: fields at fixed offsets (the first six bytes are not looked at).
constexpr std::size_t kReportSize = 19;
struct report_field {
  std::size_t offset;
  bytes value;
};
const report_field kReport[] = {
    {6, {0x00, 0x00, 0x00, 0x00}}, {10, {0x08, 0x00, 0x00, 0x00}}, {14, {0x00, 0x40, 0x00, 0x00}}, {18, {0x5A}}};

bool write_bytes(int port, const bytes& data) { return ag33xx::write_all(port, data.data(), data.size()); }

bool answered(int port, const bytes& expected, int timeout_ms = kAnswerMs) {
  const bool matched = ag33xx::read_expected(port, expected.data(), expected.size(), timeout_ms);
  ag33xx::pause_ms(kPauseMs);
  return matched;
}

// After the host's go-ahead the agent listens at the download rate; the host asks for it with 0xC0.
bool switch_rate(int port, const ag33xx::download_options& options) {
  if (!write_bytes(port, {kAck})) return false;
  ag33xx::pause_ms(kRateSwitchPauseMs);
  if (serial_change_br(port, options.download_baud) != 0) return false;
  ag33xx::pause_ms(kRateSwitchPauseMs);
  for (int probe = 0; probe < kRateProbes; ++probe) {
    if (!write_bytes(port, {kRateProbe})) return false;
    std::uint8_t answer = 0;
    const int got = ag33xx::read_answer(port, &answer, 1, kAnswerMs);
    ag33xx::pause_ms(kPauseMs);
    if (got == 0) continue;
    return answer == kRateProbe;
  }
  return true;
}

bool report_read(int port) {
  std::uint8_t report[kReportSize];
  const int got = ag33xx::read_answer(port, report, kReportSize, kAnswerMs);
  ag33xx::pause_ms(kPauseMs);
  return got == static_cast<int>(kReportSize) && std::all_of(std::begin(kReport), std::end(kReport), [&](const report_field& field) {
           return std::equal(field.value.begin(), field.value.end(), report + field.offset);
         });
}

bool erase_started(int port, std::uint32_t length) {
  std::uint8_t numbers[2 * kNumberSize];
  put_be32(numbers, ag33xx::kFlashBase);
  put_be32(numbers + kNumberSize, length);
  bytes started = {kAck, kAck};
  started.insert(started.end(), {0x00, 0x00, 0x0B, 0xCD, 0x01});
  return ag33xx::write_all(port, kEraseCommand, sizeof kEraseCommand) &&
         ag33xx::write_all(port, numbers, kNumberSize) && ag33xx::write_all(port, numbers + kNumberSize, kNumberSize) &&
         answered(port, started);
}

// Asks for the erase's progress until the agent tells `percent`; false for another answer, or after a minute
// without any.
bool percent_reached(int port, int percent, std::uint64_t& last_heard_ms) {
  for (;;) {
    if (!write_bytes(port, {kAck})) return false;
    std::uint8_t answer[kPollAnswerSize];
    const int got = ag33xx::read_answer(port, answer, kPollAnswerSize, kPollAnswerMs);
    ag33xx::pause_ms(kPauseMs);
    if (got == 0) {
      if (nv_clock::now_ms() - last_heard_ms >= kPollSilenceLimitMs) return false;
      continue;
    }
    last_heard_ms = nv_clock::now_ms();
    // A part of an answer counts as the percentage asked for.
    return got < kPollAnswerSize || (get_be32(answer) == kEraseStatus && answer[kNumberSize] == percent);
  }
}

int send_image(int port, const ag33xx::download_options& options, const ag33xx::list_entry& image) {
  const std::string path = ag33xx::image_directory(options) + image.file;
  log_line("[INFO] will send %s to module\n", image.file.c_str());
  if (!ag33xx::image_exists(path)) return -1;
  std::uint8_t address[kNumberSize];
  put_be32(address, image.begin_address);
  if (!write_bytes(port, {kWrite}) || !ag33xx::write_all(port, address, kNumberSize)) return -1;

  long size = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(ag33xx::open_image(path, size), std::fclose);
  if (!file) return -1;
  const auto total = static_cast<std::size_t>(size);
  std::uint8_t lengths[2 * kNumberSize];
  put_be32(lengths, static_cast<std::uint32_t>((total + kPacketSize - 1) / kPacketSize * kPacketSize));
  put_be32(lengths + kNumberSize, kPacketSize);
  if (!ag33xx::write_all(port, lengths, kNumberSize) || !ag33xx::write_all(port, lengths + kNumberSize, kNumberSize) ||
      !answered(port, {kAck, kAck})) {
    return -1;
  }

  transfer_begin(static_cast<int>(total));
  // The packet and its sum leave in one write.
  std::uint8_t packet[kPacketSize + kPacketSumSize];
  std::uint32_t image_sum = 0;
  std::size_t done = 0;
  for (; total - done > kPacketSize; done += kPacketSize) {
    if (!ag33xx::read_image(file.get(), packet, kPacketSize, path)) return -1;
    image_sum += fill_packet(packet, kPacketSize);
    if (!ag33xx::write_all(port, packet, sizeof packet) || !answered(port, {kPacketAck})) return -1;
    transfer_progress(static_cast<int>(done + kPacketSize), static_cast<int>(total));
  }
  if (!ag33xx::read_image(file.get(), packet, total - done, path)) return -1;
  image_sum += fill_packet(packet, total - done);
  file.reset();
  if (!ag33xx::write_all(port, packet, sizeof packet)) return -1;
  transfer_progress(static_cast<int>(total), static_cast<int>(total));

  std::uint8_t sum[kNumberSize];
  put_be32(sum, image_sum);
  const std::uint8_t end = image.file.find(kBootLoaderImage) != std::string::npos ? kAck : kOtherImageEnd;
  const bool closed = answered(port, {kPacketAck, kAck}) && ag33xx::write_all(port, sum, kNumberSize) &&
                      answered(port, {kAck}, kImageSumAnswerMs) && write_bytes(port, {end}) && answered(port, {kAck});
  return closed ? 0 : -1;
}

long announced_da_length(const ag33xx::download_options& options) {
  constexpr int kSlowRate = 115200;
  constexpr int kFastRate = 921600;
  constexpr long kSlowAgentLength = 27895;
  constexpr long kFastAgentLength = 28107;
  if (options.download_baud == kSlowRate) return kSlowAgentLength;
  if (options.download_baud == kFastRate) return kFastAgentLength;
  log_line("[ERROR] download baud rate %d not supported\n", options.download_baud);
  return -1;
}

int brom_baud(const ag33xx::download_options& options) { return options.baud; }

int load_agent(int port, const ag33xx::chip& self, const ag33xx::download_options& options, std::uint32_t da_length) {
  log_line("[INFO] Send Da file...\n");
  if (ag33xx::send_Da_file(port, self, options, da_length) >= 0) return 0;
  log_line("[ERROR] %s send_Da_file error\n", self.routine);
  return -1;
}

const ag33xx::chip& chip() {
  static const ag33xx::chip kChip = {
      "ag3335_upgrade",
      "m:p:f:b:d:s:l:g:tD",
      {"[ERROR] Please input parameters correctly, such as ./dravo_flash -d directory -p /dev/ttyUSB0 -b 115200 -f "
       "\"bootloader.bin,partition_table.bin,HX21TALNR11A03S.bin,gnss_config.bin\" -s slave_da_UARTXXX.bin\n"},
      kAnswerMs,
      kAnswerMs,
      0x04204000,
      {{0xA2080000, 0x0010}},
      true,
      model_format_length,
      announced_da_length,
      brom_baud,
      load_agent,
      "[INFO] Sync Da...\n",
      nullptr,
      sync_with_Da,
      format_module_flash,
      send_fw_file,
  };
  return kChip;
}

}  // namespace

std::uint32_t model_format_length(const std::string& model, std::uint32_t current) {
  const bool full = std::any_of(std::begin(kFullFlashModels), std::end(kFullFlashModels),
                                [&](const char* prefix) { return model.rfind(prefix, 0) == 0; });
  return full ? kFullFlashLength : current;
}

std::uint32_t erase_length(std::uint32_t format_length, const std::string& directory, bool erase_type) {
  if (erase_type) return kKeepLastSectorLength;
  const bool names_model = std::any_of(std::begin(kModelsOfFolders), std::end(kModelsOfFolders),
                                       [&](const char* model) { return directory.find(model) != std::string::npos; });
  const bool module_type = !names_model || directory.find(kSharedFlashFolderMark) != std::string::npos;
  return module_type ? kModuleFlashLength : format_length;
}

std::uint32_t fill_packet(std::uint8_t* packet, std::size_t used) {
  std::fill(packet + used, packet + kPacketSize, 0xFF);
  const std::uint32_t sum = ag33xx::CRC_compute_simple_checksum(packet, kPacketSize);
  put_be32(packet + kPacketSize, sum);
  return sum;
}

int sync_with_Da(int port, const ag33xx::download_options& options) {
  for (const exchange_step& step : kGreeting) {
    if (!write_bytes(port, step.host) || !answered(port, step.agent)) return -1;
  }
  const bool synced = switch_rate(port, options) && write_bytes(port, {kAck}) && answered(port, {kAck, kPacketAck}) &&
                      write_bytes(port, {kAck}) && report_read(port) && write_bytes(port, {kAck});
  return synced ? 0 : -1;
}

int format_module_flash(int port, const ag33xx::download_options& options) {
  if (!erase_started(port, erase_length(options.format_length, options.directory, options.erase_type))) return -1;
  log_line(" format:");
  log_progress(0.0);
  std::uint64_t last_heard_ms = nv_clock::now_ms();
  for (int percent = kFirstPolledPercent; percent <= kLastPolledPercent; ++percent) {
    if (!percent_reached(port, percent, last_heard_ms)) return -1;
    log_progress(percent);
  }
  const bool finished = write_bytes(port, {kAck}) && answered(port, {0x00, 0x00, 0x00, 0x00, kDonePercent}) &&
                        write_bytes(port, {kAck}) && answered(port, {kAck});
  return finished ? 0 : -1;
}

int send_fw_file(int port, const ag33xx::download_options& options) {
  return ag33xx::send_images(port, options, send_image);
}

}  // namespace ag3335

int ag3335_upgrade(int argc, char** argv) { return ag33xx::run_download(argc, argv, ag3335::chip()); }
