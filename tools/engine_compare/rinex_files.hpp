// Reading the gzip'ed RINEX files of the test data through the library's public interface: navigation data whose
// arrays are freed with it, observation records grouped by epoch or by whole second.
#pragma once

#include "lumo_rinex.h"
#include "lumo_rtk.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine_compare {

using Position = std::array<double, 3>;
using Records = std::vector<LUMO_OBS_DATA_S>;

inline constexpr int kRoverReceiver = 1, kBaseReceiver = 2;

// Navigation data whose arrays are freed with it.
class Navigation {
 public:
  Navigation();
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;
  LUMO_NAV_S& get() { return *nav_; }
  const LUMO_NAV_S& get() const { return *nav_; }

 private:
  std::unique_ptr<LUMO_NAV_S> nav_;  // large: on the heap
};

// The records of an observation file and its station header.
struct Observations {
  LUMO_OBS_S obs{};
  LUMO_STA_S sta{};
  Observations() = default;
  ~Observations();
  Observations(const Observations&) = delete;
  Observations& operator=(const Observations&) = delete;
};

// Adds the navigation data of a RINEX file; throws std::runtime_error when it holds none.
void read_navigation(const std::string& path, LUMO_NAV_S& nav);
// The records of a RINEX observation file as receiver rcv, and its header; throws when it holds none.
void read_observations(const std::string& path, int rcv, Observations& into);

// A folder of its own under the system's temporary folder, removed with what it holds; gzip files are unpacked
// into it for the library's reader.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The readers above for a gzip'ed file.
  void read_navigation(const std::string& gz, LUMO_NAV_S& nav) const;
  void read_observations(const std::string& gz, int rcv, Observations& into) const;

 private:
  std::string unpack(const std::string& gz) const;
  std::string path_;
};

// The records by whole second from `start`, `seconds` of them.
std::vector<Records> by_second(const LUMO_OBS_S& obs, LUMO_TIME_S start, int seconds);

// The records by epoch, in the file's order.
std::vector<Records> by_epoch(const LUMO_OBS_S& obs);

}  // namespace engine_compare
