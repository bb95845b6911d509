// One Teseo download as the end-to-end tests run it: the device simulator playing an STA8089, STA8100 or
// STA9100 module on a pseudo-terminal, the image in a scratch folder, and the flasher as a child process.
#pragma once

#include "flash_device.h"
#include "flash_support.h"

#include <memory>
#include <string>
#include <vector>

namespace flash_test {

// The STA9100 bootloader the flasher carries built in, which the module must receive byte for byte.
// The line of a failed sync on the Teseo paths.
inline const std::string kSyncFailed = R"(\[ERROR\] Sync module failed\.Upgrade failed\.)";
constexpr const char* kSta9100Bootloader = FLASH_SOURCE_DIR "/data/sta9100_bootloader_Bx.bin";

struct teseo_module {
  const char* chip;                       // sta8089, sta8100, sta9100
  std::vector<std::string> faults = {};
  bool paced = true;                      // a line at baud/10 (baud/11 with parity)
  std::vector<std::string> options = {};  // the simulator's own: --power-up S, --written
};

class teseo_session {
 public:
  explicit teseo_session(const teseo_module& module) {
    std::vector<std::string> options = {"--chip", module.chip, "--flash", folder_.path("flash.bin"),
                                        "--bootloader", kSta9100Bootloader, "--time-limit", kDeviceTimeLimitSeconds};
    if (module.paced) options.push_back("--pace");
    options.insert(options.end(), module.options.begin(), module.options.end());
    for (const std::string& fault : module.faults) options.insert(options.end(), {"--fault", fault});
    device_ = std::make_unique<flash_device>(options);
  }

  // Writes the image; its path.
  std::string image(const std::vector<std::uint8_t>& bytes) const { return folder_.write("image.bin", bytes); }

  // `model` and the routine's options, then the port; -b 115200 unless given.
  std::vector<std::string> arguments(const std::string& model, const std::string& image_path,
                                     const std::vector<std::string>& options = {}) const {
    std::vector<std::string> arguments = {"-R", "1", "-T", "1", "-m", model, "-p", device_->port(), "-f", image_path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    bool baud_given = false;
    for (const std::string& option : options) baud_given = baud_given || option == "-b";
    if (!baud_given) arguments.insert(arguments.end(), {"-b", "115200"});
    return arguments;
  }

  flash_device& device() { return *device_; }
  const scratch_folder& folder() const { return folder_; }
  std::vector<std::uint8_t> flash() const { return folder_.read("flash.bin"); }

 private:
  scratch_folder folder_;
  std::unique_ptr<flash_device> device_;
};

}  // namespace flash_test
