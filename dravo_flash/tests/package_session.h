// One AG3335 or AG3352 download as the end-to-end tests run it: a package folder with its download list and
// four images, a stand-in download agent of the chip's size (random bytes), the device simulator playing the
// chip on a pseudo-terminal, and the flasher as a child process with DRAVO2's command line for the chip.
#pragma once

#include "flash_device.h"
#include "flash_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace flash_test {

enum class chip { ag3335, ag3352 };

constexpr std::uint32_t kFlashBase = 0x08000000;
constexpr std::size_t kFlashPage = 4096;

struct package_image {
  const char* file;
  std::uint32_t address;
  std::size_t size;
};

// A boot loader, a partition table, a firmware image and the receiver's configuration.
const std::vector<package_image> kPackage = {
    {"bootloader.bin", 0x08000000, 1},
    {"partition_table.bin", 0x08003000, 4096},
    {"HX2TDANR11A03S.bin", 0x08013000, 8192},
    {"gnss_config.bin", 0x081F0000, 10000},
};

// The download list of a package, as the packages lay it out.
inline std::string download_list(const std::vector<package_image>& images) {
  std::string text = "general:\n    config_version: v2.0\n\nmain_region:\n    address_type: physical\n    rom_list:\n";
  for (const package_image& image : images) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", image.address);
    text += std::string("        - rom:\n            file: ") + image.file + "\n            name: " + image.file +
            "\n            begin_address: " + address + "\n";
  }
  return text;
}

inline std::size_t da_size(chip which, int download_baud) {
  if (which == chip::ag3352) return 43956;
  return download_baud == 921600 ? 28107 : 27895;
}

class package_session {
 public:
  // `baud`: -b; `download_baud`: -l (AG3335 only). `extra_da_bytes` makes the DA longer (or shorter) than
  // the chip's.
  package_session(chip which, int baud, int download_baud, const std::vector<std::string>& faults = {},
                  long extra_da_bytes = 0)
      : chip_(which), baud_(baud), download_baud_(download_baud) {
    package_ = folder_.path("package");
    std::filesystem::create_directory(package_);
    // One stream of bytes cut into the images and the DA, so that no two of them begin alike.
    std::size_t total = da_size(which, download_baud) + static_cast<std::size_t>(extra_da_bytes);
    for (const package_image& image : kPackage) total += image.size;
    const std::vector<std::uint8_t> stream = image_bytes(total);
    auto next = stream.begin();
    for (const package_image& image : kPackage) {
      images_.emplace_back(next, next + static_cast<long>(image.size));
      next += static_cast<long>(image.size);
      write_file(image.file, images_.back());
    }
    write_list(download_list(kPackage));
    da_.assign(next, stream.end());
    da_path_ = folder_.write("slave_da.bin", da_);
    std::vector<std::string> options = {"--chip", which == chip::ag3335 ? "ag3335" : "ag3352", "--flash",
                                        folder_.path("flash.bin"), "--loader", folder_.path("agent.bin"),
                                        "--time-limit", kDeviceTimeLimitSeconds};
    for (const std::string& fault : faults) options.insert(options.end(), {"--fault", fault});
    device_ = std::make_unique<flash_device>(options);
  }

  // DRAVO2's command line for the chip, every image selected.
  std::vector<std::string> arguments(const std::string& port) const {
    std::string names;
    for (const package_image& image : kPackage) names += std::string(names.empty() ? "" : ",") + image.file;
    std::vector<std::string> arguments = {"-R", "1", "-T", "1", "-p", port, "-d", package_, "-g", "flash_download.cfg",
                                          "-b", std::to_string(baud_)};
    if (chip_ == chip::ag3335) arguments.insert(arguments.end(), {"-l", std::to_string(download_baud_)});
    arguments.insert(arguments.end(), {"-m", chip_ == chip::ag3335 ? "HX2TDA" : "HX23TAA", "-f", names, "-s", da_path_});
    return arguments;
  }

  run_result run(const std::string& program, const std::vector<std::string>& arguments) {
    return run_flash(program, arguments);
  }
  run_result run(const std::string& program) { return run(program, arguments(device_->port())); }

  void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    folder_.write("package/" + name, bytes);
  }
  void write_list(const std::string& text) const {
    write_file("flash_download.cfg", std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  flash_device& device() { return *device_; }
  const scratch_folder& folder() const { return folder_; }
  const std::string& package() const { return package_; }
  const std::string& da_path() const { return da_path_; }
  const std::vector<std::uint8_t>& da() const { return da_; }

  std::vector<std::uint8_t> flash() const { return folder_.read("flash.bin"); }
  // The flash from its base after the named images were written: each at its address, filled up to whole
  // pages with 0xFF, nothing else.
  std::vector<std::uint8_t> expected_flash(const std::vector<std::string>& names) const {
    std::vector<std::uint8_t> flash;
    for (std::size_t index = 0; index < kPackage.size(); ++index) {
      if (std::find(names.begin(), names.end(), kPackage[index].file) == names.end()) continue;
      const std::size_t offset = kPackage[index].address - kFlashBase;
      const std::size_t pages = (images_[index].size() + kFlashPage - 1) / kFlashPage * kFlashPage;
      flash.resize(std::max(flash.size(), offset + pages), 0xFF);
      std::copy(images_[index].begin(), images_[index].end(), flash.begin() + static_cast<long>(offset));
    }
    return flash;
  }

 private:
  chip chip_;
  int baud_;
  int download_baud_;
  scratch_folder folder_;
  std::string package_;
  std::vector<std::vector<std::uint8_t>> images_;
  std::vector<std::uint8_t> da_;
  std::string da_path_;
  std::unique_ptr<flash_device> device_;
};

// The arguments with `option`'s value replaced (or the option added at the end).
inline std::vector<std::string> with_option(std::vector<std::string> arguments, const std::string& option,
                                            const std::string& value) {
  const auto found = std::find(arguments.begin(), arguments.end(), option);
  if (found == arguments.end() || found + 1 == arguments.end()) {
    arguments.insert(arguments.end(), {option, value});
  } else {
    *(found + 1) = value;
  }
  return arguments;
}

// The arguments without `option` and its value.
inline std::vector<std::string> without_option(std::vector<std::string> arguments, const std::string& option) {
  const auto found = std::find(arguments.begin(), arguments.end(), option);
  if (found != arguments.end()) arguments.erase(found, found + 2);
  return arguments;
}

}  // namespace flash_test
