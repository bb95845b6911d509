// Classification of standard NMEA sentences and the small lookups around it.
#include "lumo_nmea.h"

#include "byte_copies.hpp"
#include "debug.hpp"

#include <cstring>
#include <iterator>

namespace {

using lumo::kNmeaOverLength;
using lumo::kNullPointer;

constexpr size_t kTalkerOffset = 1;
constexpr size_t kTalkerLength = 2;
constexpr size_t kTypeOffset = 3;
constexpr size_t kTypeLength = 3;

// Indexed by the LUMO_NMEA_TALKER_* and LUMO_NMEA_TYPE_* values.
constexpr const char* kTalkers[] = {"GP", "GL", "GA", "GB", "GI", "BD", "GN", "GQ", "PN"};
constexpr const char* kTypes[] = {"RMC", "GGA", "GNS", "GSA", "GSV", "VTG", "GLL", "ZDA", "GRS"};

// System bit per talker index.
constexpr int kTalkerSystems[] = {LUMO_NMEA_SYS_GPS,    LUMO_NMEA_SYS_GLONASS, LUMO_NMEA_SYS_GALILEO,
                                  LUMO_NMEA_SYS_BEIDOU, LUMO_NMEA_SYS_NAVIC,   LUMO_NMEA_SYS_BEIDOU,
                                  LUMO_NMEA_SYS_NONE,   LUMO_NMEA_SYS_QZSS,    LUMO_NMEA_SYS_BEIDOU};
static_assert(std::size(kTalkerSystems) == std::size(kTalkers));

// System bit per NMEA system id 1-6.
constexpr int kSystemIdBits[] = {LUMO_NMEA_SYS_GPS,    LUMO_NMEA_SYS_GLONASS, LUMO_NMEA_SYS_GALILEO,
                                 LUMO_NMEA_SYS_BEIDOU, LUMO_NMEA_SYS_QZSS,    LUMO_NMEA_SYS_NAVIC};
constexpr int kFirstSystemId = 1;

// The length is a constant, so each comparison compiles to a few loads instead of a library call.
template <size_t Length, size_t N>
int find(const char* const (&names)[N], const char* text) {
  for (size_t i = 0; i < N; ++i) {
    if (std::memcmp(names[i], text, Length) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Get_NMEA_Base(LUMO_NMEA_Base_T* base, const char* text, uint16_t len) {
  if (!base || !text) return lumo::fail(LUMO_ERROR_EPARM, kNullPointer, "LUMO_Get_NMEA_Base");
  base->talker = LUMO_NMEA_TALKER_UNKNOWN;
  base->type = LUMO_NMEA_TYPE_UNKNOWN;
  if (len > LUMO_NMEA_MAX_LENGTH) {
    base->text[0] = '\0';
    base->len = 0;
    return lumo::fail(LUMO_ERROR_E2LEN, kNmeaOverLength, "LUMO_Get_NMEA_Base");
  }
  lumo::copy_run(base->text, text, len);
  base->text[len] = '\0';
  base->len = len;
  if (len >= kTalkerOffset + kTalkerLength) base->talker = find<kTalkerLength>(kTalkers, text + kTalkerOffset);
  if (len >= kTypeOffset + kTypeLength) base->type = find<kTypeLength>(kTypes, text + kTypeOffset);
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_Get_NMEA_Direction(char direction) {
  switch (direction) {
    case 'N':
      return LUMO_NMEA_DIR_N;
    case 'S':
      return LUMO_NMEA_DIR_S;
    case 'E':
      return LUMO_NMEA_DIR_E;
    case 'W':
      return LUMO_NMEA_DIR_W;
    default:
      return -1;
  }
}

LUMO_EXPORT int LUMO_Get_NMEA_SYS(int system_id) {
  const int index = system_id - kFirstSystemId;
  if (index < 0 || index >= static_cast<int>(std::size(kSystemIdBits))) return -1;
  return kSystemIdBits[index];
}

LUMO_EXPORT int LUMO_NMEA_TalkerId2SYS(int talker) {
  if (talker < 0 || talker >= static_cast<int>(std::size(kTalkerSystems))) {
    return LUMO_NMEA_SYS_NONE;
  }
  return kTalkerSystems[talker];
}

}  // extern "C"
