// lumo's checksum exports over the positioning core's CRC-24Q and CRC-32.
#include "crc.hpp"

#include "lumo_base.h"

extern "C" {

LUMO_EXPORT uint32_t LUMO_CRC24q(const uint8_t* buf, int len) { return rtkcore::crc24q(buf, len); }

LUMO_EXPORT uint32_t LUMO_rtk_crc24q(const uint8_t* buf, int len) { return rtkcore::crc24q(buf, len); }

LUMO_EXPORT uint32_t LUMO_rtk_crc32(const uint8_t* buf, int len) { return rtkcore::crc32_bitwise(buf, len); }

LUMO_EXPORT uint32_t LUMO_CRC32(uint32_t start, const uint8_t* buf, uint32_t len) {
  if (!buf) return 0;
  return ~rtkcore::crc32_update(~start, buf, len);
}

}  // extern "C"
