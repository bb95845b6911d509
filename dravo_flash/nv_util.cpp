#include "nv_util.h"

#include "nv_clock.h"
#include "nv_log.h"

#include <sys/stat.h>

namespace {

constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320u;
constexpr int kBitsPerByte = 8;

constexpr std::array<std::uint32_t, 256> make_crc32_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t index = 0; index < table.size(); ++index) {
    std::uint32_t value = index;
    for (int bit = 0; bit < kBitsPerByte; ++bit) value = (value & 1u) ? (value >> 1) ^ kCrc32Polynomial : value >> 1;
    table[index] = value;
  }
  return table;
}

}  // namespace

const std::array<std::uint32_t, 256> Table_CRC32 = make_crc32_table();

std::uint32_t Nv_Check_CRC32(std::uint32_t start, const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return 0;
  std::uint32_t crc = ~start;
  for (std::size_t index = 0; index < length; ++index) crc = Table_CRC32[(crc ^ bytes[index]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

void platform_sleep(std::uint64_t microseconds) { nv_clock::clock().sleep_us(microseconds); }

int usage(const char* program) {
  log_line(" Usage: %s [options...]\n", program);
  log_plain(
      "  -m,  Specify module name,Eg:HX2TDA\n"
      "  -p,  Specify port name,Eg:/dev/ttyUSB0\n"
      "  -b,  Specify handshake Baud rate\n"
      "  -R,  Specify RTS\n"
      "  -d,  Specify firmware path(Partial module support)\n"
      "  -f,  Specify firmware file(Partial module support)\n"
      "  -s,  Specify DA firmware file(Partial module support)\n"
      "  -S,  Print all currently supported modules\n"
      "  -l,  Specify download Baud rate(Partial module support)\n"
      "  -D,  Enable debug mode\n"
      "  -t,  Specify Upgrade mode(Partial module support)\n"
      "  -c,  Specify Upgrade partition(Partial module support)\n");
  return 0;
}

void put_be32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t get_be32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

long path_size(const char* path) {
  struct stat status {};
  if (path == nullptr || ::stat(path, &status) != 0) return -1;
  return static_cast<long>(status.st_size);
}

long file_length(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  return std::fseek(file, 0, SEEK_SET) == 0 ? length : -1;
}
