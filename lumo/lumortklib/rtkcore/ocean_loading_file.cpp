#include "rtkcore/ocean_loading_file.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace rtkcore {
namespace {

constexpr int kLineCapacity = 256;  // 255 characters and the terminator
constexpr int kNameCapacity = 17;   // "%16s" and the terminator
constexpr int kNameColumn = 2;      // the station name follows two leading characters

bool is_comment(const char* line) { return std::strncmp(line, "$$", 2) == 0; }

void to_upper(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

// The eleven values of one row; false when the line holds fewer.
bool read_row(const char* line, double v[kOceanLoadingConstituents]) {
  return std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                     &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]) == kOceanLoadingConstituents;
}

// Reads the six rows after the station's name line; true when all six were found.
bool read_rows(std::FILE* fp, double odisp[kOceanLoadingValues]) {
  char line[kLineCapacity];
  int row = 0;
  while (row < kOceanLoadingRows && std::fgets(line, sizeof(line), fp)) {
    double v[kOceanLoadingConstituents];
    if (is_comment(line) || !read_row(line, v)) continue;
    for (int k = 0; k < kOceanLoadingConstituents; ++k) odisp[row + kOceanLoadingRows * k] = v[k];
    ++row;
  }
  return row == kOceanLoadingRows;
}

}  // namespace

int read_blq_file(const char* path, const char* station, double odisp[kOceanLoadingValues]) {
  char wanted[kNameCapacity] = "";
  if (!station || std::sscanf(station, "%16s", wanted) != 1) return 0;
  to_upper(wanted);
  std::FILE* fp = std::fopen(path, "r");
  if (!fp) return 0;
  char line[kLineCapacity];
  double rows[kOceanLoadingValues];
  bool found = false;
  while (!found && std::fgets(line, sizeof(line), fp)) {
    char name[kNameCapacity];
    if (is_comment(line) || std::strlen(line) < kNameColumn ||
        std::sscanf(line + kNameColumn, "%16s", name) != 1) {
      continue;
    }
    to_upper(name);
    if (std::strcmp(name, wanted) == 0) found = read_rows(fp, rows);
  }
  std::fclose(fp);
  if (!found) return 0;
  std::memcpy(odisp, rows, sizeof(rows));
  return 1;
}

}  // namespace rtkcore
