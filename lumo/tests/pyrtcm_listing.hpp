// Test helper: the decoded values that pyrtcm lists for the frames of its recorded streams
// (data/pyrtcm/expected-values.txt), one entry per frame with its fields in listed order.
#pragma once

#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace rtcm3_test {

struct Listed {
  std::string stream;
  uint32_t msg;
  std::vector<std::pair<std::string, std::string>> fields;

  // The text of a field, empty when not listed.
  std::string text(const std::string& key) const {
    for (const auto& [k, v] : fields) {
      if (k == key) return v;
    }
    return "";
  }
  double number(const std::string& key) const { return std::stod(text(key)); }
};

// The index of a repeated field in its listed name: PRN_01, CELLSIG_12.
inline std::string two_digits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

inline std::vector<Listed> read_listing() {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR) + "/pyrtcm/expected-values.txt");
  std::vector<Listed> out;
  const std::regex pair(R"(([A-Za-z0-9_]+)=([^,)]*))");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Listed l;
    l.stream = line.substr(0, line.find(' '));
    l.msg = static_cast<uint32_t>(std::stoul(line.substr(line.find("(") + 1)));
    for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it) {
      l.fields.emplace_back((*it)[1], (*it)[2]);
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace rtcm3_test
