// Parsers of the station (1005, 1006), system-parameter (1013) and text (1029) messages.
#include "lumo_rtcm3_station.h"

#include "rtcm3_field_reader.hpp"

#include <algorithm>

namespace {

using lumo::rtcm3::FieldReader;

// 1013 without an announced count: the entries that the frame length leaves room for.
constexpr long k1013FixedBits = 118;  // header, message number, the five header fields and the CRC
constexpr long k1013EntryBits = 29;

int count_1013_entries(LUMO_RTCM3_MSG_1013_T* record, uint16_t length) {
  if (record->num_msgs.value == 0) {
    const long derived = (static_cast<long>(length) * lumo::rtcm3::kBitsPerByte - k1013FixedBits) / k1013EntryBits;
    record->num_msgs.value = static_cast<uint16_t>(std::clamp(derived, 0L, long{LUMO_RTCM3_1013_MAX_ENTRIES}));
  }
  return record->num_msgs.value;
}

int read_1013(LUMO_RTCM3_MSG_1013_T* message, FieldReader& reader, uint16_t length) {
  {
    auto* record = message;
    LUMO_RTCM3_1013_FIELDS(LUMO_RTCM3_READ_ROW)
  }
  // The count depends only on num_msgs and the length, so deriving it after leaps changes nothing.
  const int count = count_1013_entries(message, length);
  for (int i = 0; i < count; ++i) {
    auto* record = &message->entries[i];  // the rows of an entry read into `record`
    LUMO_RTCM3_1013_ENTRY_FIELDS(LUMO_RTCM3_READ_ROW)
  }
  return LUMO_OK;
}

int read_1029(LUMO_RTCM3_MSG_1029_T* record, FieldReader& reader) {
  LUMO_RTCM3_1029_FIELDS(LUMO_RTCM3_READ_ROW)
  constexpr auto kCodeUnit = lumo::rtcm3::field(8, LUMO_BITS_TWOS_COMPLEMENT);
  for (int i = 0; i < record->num_utf8.value; ++i) reader.read(record->utf8[i], kCodeUnit);
  return LUMO_OK;
}

}  // namespace

extern "C" {

LUMO_RTCM3_TABLE_PARSER(1005)
LUMO_RTCM3_TABLE_PARSER(1006)

LUMO_RTCM3_PARSER(1013) {
  return lumo::rtcm3::parse("LUMO_Parser_RTCM3_1013", lumo::rtcm3::kNullPointerText, record, base, frame, length,
                            [length](LUMO_RTCM3_MSG_1013_T* r, FieldReader& reader) {
                              return read_1013(r, reader, length);
                            });
}

LUMO_RTCM3_PARSER(1029) {
  return lumo::rtcm3::parse("LUMO_Parser_RTCM3_1029", lumo::rtcm3::kNullPointerText, record, base, frame, length,
                            read_1029);
}

}  // extern "C"
