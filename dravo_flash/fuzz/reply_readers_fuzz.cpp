// Everything the flasher reads from a module, fed through a stand-in terminal whose clock moves on only
// while a read waits in vain: the boot loader's sync and reply frames under both reply rules, the KT5030
// loader's text waits and verdict, the XMODEM sender's answers, and the AG3335 and AG3352 boot ROM and
// download agent answers of whole downloads of a small package, and the HD8xx0 module's answers: boot-frame
// replies and sync, and whole master, user-mode and boot-mode transfers; the Teseo modules' answers: the NMEA
// sentence collector and the STA9100 sync matcher on their own, the STA8100 boot-frame reply read in one
// read, and whole STA8089 and STA8100 flasher runs, STA8100 area and controller bootloader runs and STA9100
// runs of a small image. The first byte picks the reader.
#include "fake_serial.h"
#include "flash_routines.h"
#include "fwup.h"
#include "gnss_module_evb.h"
#include "kt5030_download.h"
#include "sta9100.h"
#include "teseo_flasher.h"
#include "xmodem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kEvaluationByteWaitMs = 50;
constexpr int kKt5030ByteWaitMs = 500;
constexpr std::size_t kImageSize = 3000;
constexpr std::size_t kTeseoImageSize = 6000;  // one flasher chunk, two area blocks

void collect_sentences(const std::uint8_t* data, std::size_t size) {
  teseo::reset_nmea_collector();
  char sentence[teseo::kSentenceCapacity];
  for (std::size_t index = 0; index < size; ++index) {
    std::size_t length = 0;
    if (teseo::Nv_NMEA_CMD_Composite(data[index], sentence, length) == 1 && length != std::strlen(sentence)) std::abort();
  }
  sta9100::reset_sync_matcher();
  for (std::size_t index = 0; index < size; ++index) sta9100::Nv_Sync_Composite(data[index]);
}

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

// A package of two images (one packet or frame, then two) with its download list, and DA files of zeros of
// the sizes the two chips announce at 115200 baud, in a folder of the process's own.
class package_folder {
 public:
  package_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravo_flash_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    write("bootloader.bin", std::string(1, '\x42'));
    write("gnss_config.bin", std::string(5000, '\x17'));
    write("flash_download.cfg",
          "rom:\nfile: bootloader.bin\nbegin_address: 0x08000000\nrom:\nfile: gnss_config.bin\nbegin_address: 0x08003000\n");
    write("da_3335.bin", std::string(27895, '\0'));
    write("da_3352.bin", std::string(43956, '\0'));
    write("teseo.bin", std::string(kTeseoImageSize, '\x6B'));
  }
  ~package_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // A Teseo routine's command line with `extra` options.
  int run_teseo(int (*routine)(int, char**), const char* model, std::vector<std::string> extra) const {
    std::vector<std::string> words = {"dravo_flash", "-m", model, "-p", "/dev/ttyFUZZ", "-b", "115200",
                                      "-f", (path_ / "teseo.bin").string()};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return routine(static_cast<int>(argv.size()), argv.data());
  }

  // The routine's command line as DRAVO2 gives it.
  int run(int (*routine)(int, char**), const char* model, const char* agent) const {
    const std::string da = (path_ / agent).string();
    std::vector<std::string> words = {"dravo_flash", "-m", model, "-p", "/dev/ttyFUZZ", "-d", path_.string(),
                                      "-b", "115200", "-l", "115200", "-s", da};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return routine(static_cast<int>(argv.size()), argv.data());
  }

 private:
  void write(const char* name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

  std::filesystem::path path_;
};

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
  static const package_folder package;
  static const std::vector<std::uint8_t> hd_image(kImageSize, 0x3C);
  switch (data[0] % 20) {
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
    case 5:
      send_image(port);
      break;
    case 6:
      package.run(ag3335_upgrade, "HX2TDA", "da_3335.bin");
      break;
    case 7:
      package.run(ag3352_upgrade, "HX23TAA", "da_3352.bin");
      break;
    case 8:
      boot_frames::upgrade_RecvAndParseRspFormat(port, 3000, boot_frames::reply_reading::until_complete);
      break;
    case 9:
      boot_frames::Nv_Nmea_Sync_Module(port, fwup::kHdFrameRules);
      break;
    case 10:
      fwup::fw_update_master(port, hd_image.data(), hd_image.size(), fwup::kSlaveClass);
      break;
    case 11:
      fwup::fw_update_user(port, hd_image.data(), hd_image.size());
      break;
    case 12:
      fwup::fw_update_boot(port, hd_image.data(), hd_image.size(), 1);
      break;
    case 13:
      collect_sentences(data + 1, size - 1);
      break;
    case 14:
      boot_frames::upgrade_RecvAndParseRspFormat(port, 3000, boot_frames::reply_reading::one_read);
      break;
    case 15:
      package.run_teseo(sta8089_upgrade, "HX14TDRAA", {"-t", "normal"});
      break;
    case 16:
      package.run_teseo(sta8100_upgrade, "HX8TAI", {"-t", "normal"});
      break;
    case 17:
      package.run_teseo(sta8100_upgrade, "HX8TAQ", {"-c", "gnss"});
      break;
    case 18:
      package.run_teseo(sta8100_upgrade, "HX8TAQ", {"-c", "app", "-t", "boot"});
      break;
    default:
      package.run_teseo(sta9100_upgrade, "HX8TAB", {});
      break;
  }
  return 0;
}
