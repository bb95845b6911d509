// Message 999 status and position sub-types: RSS, PVT, POSQM and EPVT.
#include "rtcm3_999_rule.hpp"

namespace {

using lumo::rtcm3::FieldReader;

// The only position quality metric known: metric 0, the horizontal protection level.
constexpr int kKnownPosqmMetric = 0;
constexpr auto kPosqmMetric0 = lumo::rtcm3::field(20);
// EPVT's optional pair needs this many bits before the CRC.
constexpr int kEpvtExtraBits = 40;

}  // namespace

extern "C" {

LUMO_RTCM3_999_TABLE_PARSER(RSS)

LUMO_RTCM3_999_TABLE_PARSER(PVT)

LUMO_RTCM3_999_PARSER(POSQM) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_POSQM_FIELDS(LUMO_RTCM3_READ_ROW)
    // Mask bits of unknown metrics select nothing that could be read.
    if ((record->pos_qlty_mtc_mask.value >> kKnownPosqmMetric) & 1u) {
      reader.read(record->pos_qlty_mtc[kKnownPosqmMetric], kPosqmMetric0);
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_PARSER(EPVT) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_EPVT_FIELDS(LUMO_RTCM3_READ_ROW)
    if (reader.fits(kEpvtExtraBits)) {
      LUMO_RTCM3_999_EPVT_EXTRA_FIELDS(LUMO_RTCM3_READ_ROW)
    }
    return LUMO_OK;
  });
}

}  // extern "C"
