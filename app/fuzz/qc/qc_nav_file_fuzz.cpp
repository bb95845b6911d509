// Navigation text files of any content through readnav into arrays of every satellite and of 32 (nothing may be
// written beyond them), then written back with savenav and read again.
#include "file_input.hpp"
#include "qc_files.h"

#include <vector>

namespace {

// readnav of a file into an array of `capacity` records; its count must stay within the array.
void read_into(const char* path, int capacity, std::vector<eph>& ephs, nav_data& nav) {
  ephs.assign(static_cast<size_t>(capacity), eph{});
  nav = nav_data{};
  nav.eph = ephs.data();
  nav.nmax = capacity;
  if (readnav(path, &nav) != 1 || nav.n > capacity) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile input, copy;
  const char* path = input.write(data, size);
  for (const int capacity : {kQcMaxSat, 32}) {
    std::vector<eph> ephs, again;
    nav_data nav, nav_again;
    read_into(path, capacity, ephs, nav);
    if (savenav(copy.path(), &nav) != 1) std::abort();
    read_into(copy.path(), capacity, again, nav_again);
  }
  return 0;
}
