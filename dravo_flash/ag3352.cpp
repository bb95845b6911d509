// AG3352 modules: the boot ROM at 115200 baud takes the download agent, at 921600 when -b asks for it (the
// ROM changes its rate first); the agent runs at that rate.
#include "ag3352.h"

#include "flash_routines.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"

#include <algorithm>
#include <memory>

namespace ag3352 {

namespace {

constexpr std::uint8_t kFrameStart[] = {0x05, 0x5A};
constexpr std::uint16_t kSyncCommands[] = {0x210E, 0x210F, 0x2110};
constexpr std::uint16_t kEraseCommand = 0x2104;
constexpr std::uint16_t kWriteCommand = 0x2100;
constexpr std::size_t kLengthOffset = 2;
constexpr std::size_t kCommandOffset = 4;
constexpr std::size_t kCommandSize = 2;
constexpr std::size_t kAnswerSize = 11;
constexpr std::size_t kLastSyncAnswerSize = 10;
constexpr std::size_t kStatusOffset = 6;
constexpr int kAnswerMs = 3000;
constexpr int kCommandEchoMs = 500;
constexpr int kSyncPauseMs = 10;
constexpr int kPauseMs = 1;
constexpr int kLastFramePauseMs = 10;

constexpr std::uint32_t kRegionSize = 0x1F8000;
constexpr std::uint32_t kBlockSize = 0x10000;
constexpr std::uint32_t kSectorSize = 0x1000;

constexpr int kSlowRate = 115200;
constexpr int kFastRate = 921600;
constexpr long kAgentLength = 43956;

void put_le16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put_le32(std::uint8_t* at, std::uint32_t value) {
  put_le16(at, static_cast<std::uint16_t>(value));
  put_le16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Writes a frame and takes the agent's answer, pausing after each: true when the answer came whole with a
// zero status.
bool accepted(int port, const std::uint8_t* frame, std::size_t size, std::size_t answer_size, int pause) {
  const bool sent = serial_write(port, frame, static_cast<int>(size)) == static_cast<int>(size);
  ag33xx::pause_ms(pause);
  if (!sent) return false;
  std::uint8_t answer[kAnswerSize];
  const int got = ag33xx::read_answer(port, answer, answer_size, kAnswerMs);
  ag33xx::pause_ms(pause);
  return got == static_cast<int>(answer_size) && answer[kStatusOffset] == 0;
}

int send_image(int port, const ag33xx::download_options& options, const ag33xx::list_entry& image) {
  const std::string path = ag33xx::image_directory(options) + image.file;
  log_line("[INFO] will send %s to module\n", path.c_str());
  if (!ag33xx::image_exists(path)) return -1;
  long size = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(ag33xx::open_image(path, size), std::fclose);
  if (!file) return -1;

  const auto total = static_cast<std::size_t>(size);
  transfer_begin(static_cast<int>(total));
  std::uint8_t frame[kLargestFrame];
  std::uint8_t* parameters = frame + kFrameHeaderSize;
  std::uint8_t* data = parameters + kWriteParametersSize - kWriteDataSize;
  put_le16(parameters + 4, static_cast<std::uint16_t>(kWriteDataSize));
  std::uint32_t address = image.begin_address;
  std::size_t done = 0;
  for (; total - done > kWriteDataSize; done += kWriteDataSize, address += kWriteDataSize) {
    if (!ag33xx::read_image(file.get(), data, kWriteDataSize, path)) return -1;
    put_le32(parameters, address);
    const std::size_t frame_size = finish_frame(frame, kWriteCommand, kWriteParametersSize);
    if (!accepted(port, frame, frame_size, kAnswerSize, kPauseMs)) return -1;
    transfer_progress(static_cast<int>(done + kWriteDataSize), static_cast<int>(total));
  }
  log_plain("\n");
  if (done == total) return 0;

  // The last frame still carries 4096 bytes, filled up with 0xFF.
  if (!ag33xx::read_image(file.get(), data, total - done, path)) return -1;
  std::fill(data + (total - done), data + kWriteDataSize, 0xFF);
  put_le32(parameters, address);
  const std::size_t frame_size = finish_frame(frame, kWriteCommand, kWriteParametersSize);
  file.reset();
  if (!accepted(port, frame, frame_size, kAnswerSize, kLastFramePauseMs)) return -1;
  transfer_progress(static_cast<int>(total), static_cast<int>(total));
  return 0;
}

long announced_da_length(const ag33xx::download_options& /*options*/) { return kAgentLength; }

int brom_baud(const ag33xx::download_options& /*options*/) { return ag33xx::kBromBaud; }

// The DA goes at -b: at 115200 as the ROM starts, at 921600 after the ROM has changed its rate.
int load_agent(int port, const ag33xx::chip& self, const ag33xx::download_options& options, std::uint32_t da_length) {
  if (options.baud == kFastRate) {
    log_line("[INFO] Modify Baud Rate...\n");
    if (ag33xx::modify_baud_rate(port, self, kFastRate) != 0) {
      log_line("[ERROR] %s modify_baud_rate error\n", self.routine);
      return -1;
    }
    log_line("[INFO] Change baudrate to %d\n", kFastRate);
    if (serial_change_br(port, kFastRate) != 0) {
      log_line("[ERROR] %s modify_baud_rate error\n", self.routine);
      return -1;
    }
  } else if (options.baud != kSlowRate) {
    log_line("[ERROR] baud_rate error\n");
    return -1;
  }
  log_line("[INFO] Send Da file...\n");
  const int result = ag33xx::send_Da_file(port, self, options, da_length);
  if (result >= 0) return 0;
  if (options.baud == kSlowRate) {
    log_line("[ERROR] %s send_Da_file error %d\n", self.routine, result);
  } else {
    log_line("[ERROR] %s send_Da_file error\n", self.routine);
  }
  return -1;
}

const ag33xx::chip& chip() {
  static const ag33xx::chip kChip = {
      "ag3352_upgrade",
      "m:p:f:b:d:s:g:l:tD",
      {"[ERROR] Invalid parameter!\n",
       "[ERROR] Ex: .\\dravo_flash -m HX23T -p COM6 -b 115200 -d .\\ -s .\\da_uart_115200.bin -f "
       "\"bootloader.bin,partition_table.bin,HX23TLANR12A02S.bin,gnss_config.bin\"\n"},
      kCommandEchoMs,
      kAnswerMs,
      0x04200000,
      {{0xA2080000, 0x0010}, {0xA2080030, 0x0040}},
      false,
      nullptr,
      announced_da_length,
      brom_baud,
      load_agent,
      "[INFO] Sync with Da...\n",
      "[INFO] Send Firmware...\n",
      sync_with_Da,
      format_module_flash,
      send_fw_file,
  };
  return kChip;
}

}  // namespace

std::size_t finish_frame(std::uint8_t* frame, std::uint16_t command, std::size_t parameter_size) {
  const std::size_t crc_size = parameter_size > 0 ? kFrameCrcSize : 0;
  std::copy(std::begin(kFrameStart), std::end(kFrameStart), frame);
  put_le16(frame + kLengthOffset, static_cast<std::uint16_t>(kCommandSize + parameter_size + crc_size));
  put_le16(frame + kCommandOffset, command);
  const std::size_t crc_at = kFrameHeaderSize + parameter_size;
  if (crc_size > 0) put_le32(frame + crc_at, Nv_Check_CRC32(0, frame, crc_at));
  return crc_at + crc_size;
}

std::vector<erase_span> erase_plan() {
  std::vector<erase_span> plan;
  std::uint32_t address = ag33xx::kFlashBase;
  std::uint32_t remaining = kRegionSize;
  for (const std::uint32_t step : {kBlockSize, kSectorSize}) {
    for (; step < remaining; address += step, remaining -= step) plan.push_back({address, step});
  }
  plan.push_back({address, kSectorSize});
  return plan;
}

int sync_with_Da(int port, const ag33xx::download_options& /*options*/) {
  for (const std::uint16_t command : kSyncCommands) {
    std::uint8_t frame[kFrameHeaderSize];
    const std::size_t answer_size = command == kSyncCommands[2] ? kLastSyncAnswerSize : kAnswerSize;
    if (!accepted(port, frame, finish_frame(frame, command, 0), answer_size, kSyncPauseMs)) return -1;
  }
  return 0;
}

int format_module_flash(int port, const ag33xx::download_options& /*options*/) {
  const std::vector<erase_span> plan = erase_plan();
  for (std::size_t index = 0; index < plan.size(); ++index) {
    std::uint8_t frame[kFrameHeaderSize + 2 * sizeof(std::uint32_t) + kFrameCrcSize];
    put_le32(frame + kFrameHeaderSize, plan[index].address);
    put_le32(frame + kFrameHeaderSize + sizeof(std::uint32_t), plan[index].size);
    const std::size_t size = finish_frame(frame, kEraseCommand, 2 * sizeof(std::uint32_t));
    const int pause = index + 1 == plan.size() ? kLastFramePauseMs : kPauseMs;
    if (!accepted(port, frame, size, kAnswerSize, pause)) return -1;
  }
  return 0;
}

int send_fw_file(int port, const ag33xx::download_options& options) {
  return ag33xx::send_images(port, options, send_image);
}

}  // namespace ag3352

int ag3352_upgrade(int argc, char** argv) { return ag33xx::run_download(argc, argv, ag3352::chip()); }
