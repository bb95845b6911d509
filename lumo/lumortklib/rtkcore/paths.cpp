#include "rtkcore/paths.hpp"

#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace rtkcore {
namespace {

constexpr const char* kTimeKeywords[] = {"%ha", "%hb", "%hc", "%Y", "%y", "%m", "%d", "%h",
                                         "%M",  "%S",  "%n",  "%W", "%D", "%H", "%t"};
constexpr double kDaySecondsD = 86400.0;

template <typename... Args>
std::string format(const char* f, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, f, args...);
  return text;
}

// The replacement of each time keyword, in kTimeKeywords order.
std::vector<std::string> time_values(const PathTime& t) {
  const int hour = static_cast<int>(t.ep[3]);
  const int minute = static_cast<int>(t.ep[4]);
  return {format("%02d", hour / 3 * 3),
          format("%02d", hour / 6 * 6),
          format("%02d", hour / 12 * 12),
          format("%04.0f", t.ep[0]),
          format("%02.0f", std::fmod(t.ep[0], 100.0)),
          format("%02.0f", t.ep[1]),
          format("%02.0f", t.ep[2]),
          format("%02.0f", t.ep[3]),
          format("%02.0f", t.ep[4]),
          format("%02.0f", std::floor(t.ep[5])),
          format("%03d", t.doy),
          format("%04d", t.week),
          format("%d", static_cast<int>(std::floor(t.sow / kDaySecondsD))),
          format("%c", 'a' + hour),
          format("%02d", minute / 15 * 15)};
}

// Replaces every non-overlapping occurrence of key, scanning from the left; true when there was one.
bool replace_all(std::string& s, const char* key, const std::string& value) {
  const size_t length = std::strlen(key);
  bool replaced = false;
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size())) {
    s.replace(at, length, value);
    replaced = true;
  }
  return replaced;
}

// Escapes the glob metacharacters of `special` with a backslash.
std::string escape(const std::string& text, const char* special) {
  std::string escaped;
  for (char c : text) {
    if (std::strchr(special, c)) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Copies text into out (size bytes, at least 1), cut and terminated; false when it had to be cut.
bool copy_bounded(const std::string& text, char* out, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n == text.size();
}

}  // namespace

int expand_path(const char* path, char* out, size_t size, const PathTime* time, const char* rov, const char* base) {
  std::string s = path;
  int result = 0;
  if (s.find('%') != std::string::npos) {
    bool replaced = false;
    if (rov && *rov) replaced |= replace_all(s, "%r", rov);
    if (base && *base) replaced |= replace_all(s, "%b", base);
    if (time) {
      const std::vector<std::string> values = time_values(*time);
      for (size_t i = 0; i < values.size(); ++i) replaced |= replace_all(s, kTimeKeywords[i], values[i]);
    }
    const bool unresolved = !time && std::any_of(std::begin(kTimeKeywords), std::end(kTimeKeywords),
                                                 [&](const char* key) { return s.find(key) != std::string::npos; });
    result = unresolved ? -1 : replaced ? 1 : 0;
  }
  return copy_bounded(s, out, size) ? result : -1;
}

int expath(const char* path, char* const* paths, int nmax, size_t entry_size) {
  if (nmax <= 0 || entry_size == 0) return 0;
  const std::string whole = path;
  const size_t separator = whole.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "" : whole.substr(0, separator + 1);
  std::string folder_on_disk = folder;
  std::replace(folder_on_disk.begin(), folder_on_disk.end(), '\\', '/');
  // Only '*' and '?' of the last element are wild cards; everything else matches itself.
  const std::string pattern = escape(folder_on_disk, "*?[]\\") + escape(whole.substr(folder.size()), "[]\\");
  std::vector<std::string> names;
  glob_t found{};
  if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      struct stat info{};
      if (stat(found.gl_pathv[i], &info) != 0 || S_ISDIR(info.st_mode)) continue;
      const char* match = found.gl_pathv[i];
      const char* last_slash = std::strrchr(match, '/');
      std::string name = folder + (last_slash ? last_slash + 1 : match);
      if (name.size() < entry_size) names.push_back(std::move(name));
    }
  }
  globfree(&found);
  if (names.empty()) {
    copy_bounded(whole, paths[0], entry_size);
    return 1;
  }
  std::sort(names.begin(), names.end());
  const int count = std::min(nmax, static_cast<int>(names.size()));
  for (int i = 0; i < count; ++i) copy_bounded(names[i], paths[i], entry_size);
  return count;
}

}  // namespace rtkcore
