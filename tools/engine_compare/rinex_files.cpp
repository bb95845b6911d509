#include "rinex_files.hpp"

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine_compare {

namespace {

namespace fs = std::filesystem;

constexpr size_t kUnpackBytes = 1 << 16;

}  // namespace

Navigation::Navigation() : nav_(std::make_unique<LUMO_NAV_S>()) {}

Navigation::~Navigation() {
  std::free(nav_->eph);
  std::free(nav_->geph);
  std::free(nav_->seph);
  std::free(nav_->pclk);
}

Observations::~Observations() { std::free(obs.data); }

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "engine_compare_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ScratchFolder::unpack(const std::string& gz) const {
  gzFile in = gzopen(gz.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot read " + gz);
  const std::string target = (fs::path(path_) / fs::path(gz).stem()).string();
  std::ofstream out(target, std::ios::binary);
  std::vector<char> buffer(kUnpackBytes);
  for (int n; (n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;) out.write(buffer.data(), n);
  gzclose(in);
  return target;
}

void read_navigation(const std::string& path, LUMO_NAV_S& nav) {
  if (LUMO_readrnxt(path.c_str(), kRoverReceiver, {}, {}, 0.0, "", nullptr, &nav, nullptr) != 1) {
    throw std::runtime_error("no navigation data in " + path);
  }
}

void read_observations(const std::string& path, int rcv, Observations& into) {
  if (LUMO_readrnxt(path.c_str(), rcv, {}, {}, 0.0, "", &into.obs, nullptr, &into.sta) != 1 || into.obs.n == 0) {
    throw std::runtime_error("no observations in " + path);
  }
}

void ScratchFolder::read_navigation(const std::string& gz, LUMO_NAV_S& nav) const {
  engine_compare::read_navigation(unpack(gz), nav);
}

void ScratchFolder::read_observations(const std::string& gz, int rcv, Observations& into) const {
  engine_compare::read_observations(unpack(gz), rcv, into);
}

std::vector<Records> by_second(const LUMO_OBS_S& obs, LUMO_TIME_S start, int seconds) {
  std::vector<Records> out(static_cast<size_t>(seconds));
  for (int i = 0; i < obs.n; ++i) {
    const long second = std::lround(LUMO_timediff(obs.data[i].time, start));
    if (second >= 0 && second < seconds) out[static_cast<size_t>(second)].push_back(obs.data[i]);
  }
  return out;
}

std::vector<Records> by_epoch(const LUMO_OBS_S& obs) {
  std::vector<Records> epochs;
  for (int i = 0; i < obs.n; ++i) {
    const LUMO_OBS_DATA_S& o = obs.data[i];
    if (epochs.empty() || LUMO_timediff(o.time, epochs.back()[0].time) != 0.0) epochs.emplace_back();
    epochs.back().push_back(o);
  }
  return epochs;
}

}  // namespace engine_compare
