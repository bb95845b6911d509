// Everything the flasher reads from a module, fed through a stand-in terminal whose clock moves on only
// while a read waits in vain: the boot loader's sync and reply frames under both reply rules, the KT5030
// loader's text waits and verdict, and the XMODEM sender's answers. The first byte picks the reader.
#include "fake_serial.h"
#include "gnss_module_evb.h"
#include "kt5030_download.h"
#include "xmodem.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kEvaluationByteWaitMs = 50;
constexpr int kKt5030ByteWaitMs = 500;
constexpr std::size_t kImageSize = 3000;

gnss_module_evb::boot_routine routine(gnss_module_evb::reply_rule rule) {
  gnss_module_evb::boot_routine chosen{};
  chosen.rule = rule;
  chosen.sync_byte_wait_ms = 10;
  chosen.reply_byte_wait_ms = rule == gnss_module_evb::reply_rule::kt5030 ? kKt5030ByteWaitMs : kEvaluationByteWaitMs;
  return chosen;
}

void read_reply(int port, gnss_module_evb::reply_rule rule) {
  std::uint8_t reply[gnss_module_evb::kReplyBufferSize];
  const auto chosen = routine(rule);
  if (gnss_module_evb::Nv_GNSS_MODULE_EVB_RecvAndParseRspFormat(port, reply, chosen) == 0) {
    gnss_module_evb::check_reply(reply, {gnss_module_evb::kCommandClass, 0x04}, false, chosen);
  }
}

void send_image(int port) {
  static std::vector<std::uint8_t> image(kImageSize, 0x5A);
  std::FILE* file = ::fmemopen(image.data(), image.size(), "rb");
  xmodem_ctx context;
  context.port = port;
  context.file = file;
  context.size = static_cast<int>(image.size());
  xmodem_send(context);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The progress lines are of no interest here.
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  if (size == 0) return 0;
  flash_test::fake_line line;
  line.serial.keep_written = false;
  line.serial.receive(data + 1, size - 1);
  const int port = flash_test::fake_serial::kPort;
  switch (data[0] % 6) {
    case 0:
      read_reply(port, gnss_module_evb::reply_rule::same_class);
      break;
    case 1:
      read_reply(port, gnss_module_evb::reply_rule::kt5030);
      break;
    case 2:
      gnss_module_evb::Nv_GNSS_MODULE_EVB_Sync(port, routine(gnss_module_evb::reply_rule::same_class));
      break;
    case 3:
      kt5030_download::download_Sync(port, "xmodem pkg\r\n", "Waiting for XMODEM transfer", 1000, 2000);
      break;
    case 4:
      kt5030_download::download_firmware_check(port, 30000);
      break;
    default:
      send_image(port);
      break;
  }
  return 0;
}
