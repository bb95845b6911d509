// One HD8xx0 download as the end-to-end tests run it: cyfm packages built by Python's gzip and hashlib in a
// scratch folder, the device simulator playing an HD8xx0 module of a flash type on a pseudo-terminal, and the
// flasher as a child process with its command line.
#pragma once

#include "flash_device.h"
#include "flash_support.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace flash_test {

constexpr int kMakePackageMs = 30000;
// The bytes in front of the master's image in an all_user package (after the digest).
constexpr std::size_t kAllUserLead = 65536;

// Builds the package `name` holding `image`; `faults` are make-cyfm's own options. Its path.
inline std::string make_package(const scratch_folder& folder, const std::string& name,
                                const std::vector<std::uint8_t>& image, const std::vector<std::string>& faults = {}) {
  const std::string image_path = folder.write(name + ".image", image);
  std::vector<std::string> command = {FLASH_PYTHON, FLASH_MAKE_CYFM, image_path, folder.path(name)};
  command.insert(command.end(), faults.begin(), faults.end());
  run_program(command, kMakePackageMs);
  return folder.path(name);
}

class hd_session {
 public:
  // `flash_type`: the simulated module's (0, 1 or 2); `module`: the simulator's own options (--turnaround).
  explicit hd_session(int flash_type, const std::vector<std::string>& faults = {},
                      const std::vector<std::string>& module = {}) {
    std::vector<std::string> options = {"--chip", "hd8xx0-" + std::to_string(flash_type), "--flash",
                                        folder_.path("flash.bin"), "--slave-flash", folder_.path("slave.bin"),
                                        "--pace", "--time-limit", kDeviceTimeLimitSeconds};
    options.insert(options.end(), module.begin(), module.end());
    for (const std::string& fault : faults) options.insert(options.end(), {"--fault", fault});
    device_ = std::make_unique<flash_device>(options);
  }

  std::string package(const std::string& name, const std::vector<std::uint8_t>& image,
                      const std::vector<std::string>& faults = {}) const {
    return make_package(folder_, name, image, faults);
  }

  // The flasher's command line for `model` in `mode` with the package (and the slave package in all_user).
  std::vector<std::string> arguments(const std::string& model, const std::string& mode, const std::string& firmware,
                                     const std::string& slave = {}) const {
    std::vector<std::string> arguments = {"-R", "1", "-T", "1", "-m", model, "-p", device_->port(), "-b", "115200",
                                          "-f", firmware, "-t", mode};
    if (!slave.empty()) arguments.insert(arguments.end(), {"-s", slave});
    return arguments;
  }

  run_result run(const std::string& program, const std::vector<std::string>& arguments) const {
    return run_flash(program, arguments);
  }

  flash_device& device() { return *device_; }
  const scratch_folder& folder() const { return folder_; }
  std::vector<std::uint8_t> flash() const { return folder_.read("flash.bin"); }
  std::vector<std::uint8_t> slave_flash() const { return folder_.read("slave.bin"); }

 private:
  scratch_folder folder_;
  std::unique_ptr<flash_device> device_;
};

// The content of a master package for all_user: the lead, then the master's image.
inline std::vector<std::uint8_t> all_user_content(const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> content(kAllUserLead + image.size(), 0xEE);
  std::copy(image.begin(), image.end(), content.begin() + static_cast<long>(kAllUserLead));
  return content;
}

}  // namespace flash_test
