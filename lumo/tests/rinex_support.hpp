// Test helpers for the RINEX reader: result records that free themselves, a temporary folder, a log of the
// reader's debug-hook reports, and builders of column-exact RINEX text.
#pragma once

#include "lumo_rinex.h"
#include "temp_files.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rinex_test {

// The time of a calendar epoch.
inline LUMO_TIME_S at(double y, double mo, double d, double h, double mi, double s) {
  const double ep[6] = {y, mo, d, h, mi, s};
  return LUMO_epoch2time(ep);
}

inline std::string data_path(const std::string& name) { return std::string(LUMO_TEST_DATA_DIR) + "/" + name; }

using test_files::read_file;
using test_files::write_file;

// Observations, navigation data and station of one read; the arrays are freed with the object.
struct Records {
  LUMO_OBS_S obs{};
  LUMO_NAV_S nav{};
  LUMO_STA_S sta{};

  Records() = default;
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  ~Records() {
    std::free(obs.data);
    std::free(nav.eph);
    std::free(nav.geph);
    std::free(nav.seph);
    std::free(nav.pclk);
  }

  int read(const std::string& path, const char* opt = "", LUMO_TIME_S ts = {}, LUMO_TIME_S te = {},
           double interval = 0.0, int rcv = 1) {
    return LUMO_readrnxt(path.c_str(), rcv, ts, te, interval, opt, &obs, &nav, &sta);
  }
};

// Heap-held, since the navigation record is large.
inline std::unique_ptr<Records> make_records() { return std::make_unique<Records>(); }

inline bool same_record(const LUMO_OBS_DATA_S& a, const LUMO_OBS_DATA_S& b) {
  if (a.time.time != b.time.time || a.time.sec != b.time.sec || a.sat != b.sat || a.rcv != b.rcv) return false;
  for (int i = 0; i < 6; ++i) {
    if (a.SNR[i] != b.SNR[i] || a.LLI[i] != b.LLI[i] || a.code[i] != b.code[i] || a.L[i] != b.L[i] ||
        a.P[i] != b.P[i] || a.D[i] != b.D[i]) {
      return false;
    }
  }
  return true;
}

// A folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo_rinex_XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

// Every report of the debug hook while the object lives: format, function name and, for formats that carry
// one, the count.
class ReportLog {
 public:
  struct Entry {
    std::string format;
    std::string name;
    int count;
  };
  ReportLog() {
    entries().clear();
    LUMO_Set_Debug_Handler(&ReportLog::handler);
  }
  ~ReportLog() { LUMO_Set_Debug_Handler(nullptr); }
  ReportLog(const ReportLog&) = delete;
  ReportLog& operator=(const ReportLog&) = delete;

  // The count of the report whose format contains the key, 0 when there was none.
  int count(const char* key) const {
    for (const Entry& e : entries()) {
      if (e.format.find(key) != std::string::npos) return e.count;
    }
    return 0;
  }
  const std::vector<Entry>& all() const { return entries(); }

 private:
  static std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
  }
  static void handler(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Entry e{format, va_arg(args, const char*), 0};
    if (std::strstr(format, "%d")) e.count = va_arg(args, int);
    va_end(args);
    entries().push_back(e);
  }
};

// Report keys, one per kind of data the reader could not keep.
constexpr const char* kUnknownIds = "name no satellite";
constexpr const char* kShortEpochs = "announced number";
constexpr const char* kBadEpochLines = "should start an epoch";
constexpr const char* kUnslotted = "without a signal slot";
constexpr const char* kBeyond96 = "beyond 96";
constexpr const char* kDroppedRecords = "navigation records";
constexpr const char* kOverlong = "longer than 1027";
constexpr const char* kImpossibleDates = "impossible date";

// The text with its first occurrence of `from` replaced by `to`; empty when `from` does not occur.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

// A header line: the text in columns 0-59, then the label.
inline std::string header_line(const std::string& text, const std::string& label) {
  std::string line = text.substr(0, 60);
  line.resize(60, ' ');
  return line + label + "\n";
}

// A version 3 observation header with type lists such as {"G", "C1C L1C"}.
inline std::string obs_header(const char* version, const std::vector<std::pair<std::string, std::string>>& lists) {
  std::string text =
      header_line(std::string("     ") + version + "           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
  for (const auto& [system, codes] : lists) {
    std::istringstream in(codes);
    std::vector<std::string> list;
    for (std::string code; in >> code;) list.push_back(code);
    char count[8];
    std::snprintf(count, sizeof(count), "%-1s  %3zu", system.c_str(), list.size());
    std::string line = count;
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0 && i % 13 == 0) {
        text += header_line(line, "SYS / # / OBS TYPES");
        line = "      ";
      }
      line += " " + list[i];
    }
    text += header_line(line, "SYS / # / OBS TYPES");
  }
  return text + header_line("", "END OF HEADER");
}

// "> 2023 01 08 10 00  0.0000000  0  n" for second `second` of 2023-01-08 10:00.
inline std::string epoch_line(int second, int count, int flag = 0) {
  char line[64];
  std::snprintf(line, sizeof(line), "> 2023 01 08 10 %02d%11.7f  %d%3d\n", second / 60, second % 60 * 1.0, flag, count);
  return line;
}

// A version 3 satellite line; a value of 0 leaves its field blank.
inline std::string sat_line(const char* id, const std::vector<double>& values) {
  std::string line = id;
  for (double v : values) {
    char field[32];
    if (v == 0.0) {
      std::snprintf(field, sizeof(field), "%16s", "");
    } else {
      std::snprintf(field, sizeof(field), "%14.3f  ", v);
    }
    line += field;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

}  // namespace rinex_test
