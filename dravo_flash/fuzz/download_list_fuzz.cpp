// The download list of an AG3335 or AG3352 package, whatever the file holds.
#include "ag33xx.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ag33xx::list_entry> entries;
  ag33xx::parse_download_list(std::string(reinterpret_cast<const char*>(data), size), entries);
  return 0;
}
