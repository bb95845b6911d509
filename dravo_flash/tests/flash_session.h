// One download as the end-to-end tests run it: the device simulator on a pseudo-terminal, the flasher as a
// child process on its port, the images in a scratch folder.
#pragma once

#include "flash_checks.h"
#include "flash_device.h"
#include "flash_programs.h"
#include "flash_support.h"
#include "late_module.h"

#include <string>
#include <vector>

namespace flash_test {

// The ways the flasher talks to a module.
enum class route { evaluation_board, hx5t_application, hx5t_boot_loader, kt5030_upgrade, kt5030_download };

struct session_files {
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> loader;  // the KT5030 download way only
};

class flash_session {
 public:
  flash_session(route way, session_files files, const std::vector<std::string>& faults = {})
      : way_(way), files_(std::move(files)) {
    image_path_ = folder_.write("image.bin", files_.image);
    loader_path_ = folder_.write("loader.pkg", files_.loader);
    options_ = {"--flash", folder_.path("flash.bin"), "--loader", folder_.path("loaded.bin"), "--time-limit",
                kDeviceTimeLimitSeconds};
    for (const std::string& fault : faults) options_.insert(options_.end(), {"--fault", fault});
    device_ = std::make_unique<flash_device>(options_);
  }

  // The flasher's arguments for this way, with `port` for -p.
  std::vector<std::string> arguments(const std::string& port) const {
    switch (way_) {
      case route::evaluation_board:
        return {"-R", "1", "-T", "1", "-m", "HXEVB00", "-p", port, "-f", image_path_, "-b", "921600"};
      case route::hx5t_application:
        return {"-m", "HX5T", "-p", port, "-f", image_path_, "-t", "APP"};
      case route::hx5t_boot_loader:
        return {"-m", "HX5T", "-p", port, "-b", "460800", "-f", image_path_, "-t", "BOOT"};
      case route::kt5030_upgrade:
        return {"-R", "0", "-T", "1", "-m", "HX6T03", "-p", port, "-f", image_path_, "-b", "460800", "-t", "UPG"};
      case route::kt5030_download:
        return {"-R", "0", "-T", "1", "-m", "HX1T03", "-p", port, "-L", loader_path_, "-f", image_path_, "-t", "DL"};
    }
    return {};
  }

  // The flasher's command line for this way: `program` and its arguments.
  std::vector<std::string> command(const std::string& program) const {
    return flash_command(program, arguments(device_->port()));
  }

  // Runs the flasher. A first run on the module whose answer to the second sync word a busy machine held up past
  // the flasher's wait for it goes again on a fresh module.
  run_result run(const std::string& program) {
    run_result result;
    bool fresh = true;
    run_until_one_stands("The download", [&] {
      if (!fresh) {
        device_->stop();
        device_ = std::make_unique<flash_device>(options_);
        runs_ = 0;
      }
      fresh = false;
      const double started = monotonic_seconds();
      result = run_flash(program, arguments(device_->port()));
      return ++runs_ == 1 ? late_past(*device_, {second_word_bound()}, monotonic_seconds(), started) : std::string();
    });
    return result;
  }

  flash_device& device() { return *device_; }
  const scratch_folder& folder() const { return folder_; }
  const std::string& image_path() const { return image_path_; }

  // What the module's flash holds now, and what it must hold after a whole download.
  std::vector<std::uint8_t> flash() const { return folder_.read("flash.bin"); }
  std::vector<std::uint8_t> expected_flash() const {
    return way_ == route::kt5030_download ? padded(files_.image) : files_.image;
  }

 private:
  route way_;
  session_files files_;
  scratch_folder folder_;
  std::string image_path_;
  std::string loader_path_;
  std::vector<std::string> options_;  // the simulator's
  std::unique_ptr<flash_device> device_;
  int runs_ = 0;  // of the flasher on this module
};

}  // namespace flash_test
