// Message 999 signal and satellite sub-types: SIGQM2, STGSV, STGSA and STGST.
#include "rtcm3_999_rule.hpp"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

using lumo::rtcm3::FieldReader;
using lumo::rtcm3::FieldFormat;

// ---- SIGQM2 metric table ----
enum class MetricUse : uint8_t { kNone, kRead, kReserved };
struct Metric {
  MetricUse use = MetricUse::kNone;
  FieldFormat format;
};
using MetricTable = std::array<Metric, LUMO_RTCM3_999_SIGQM2_METRICS>;

constexpr Metric metric(int bits, int kind, int type_code) {
  return {MetricUse::kRead, lumo::rtcm3::field(bits, kind).stored_as(type_code)};
}

constexpr MetricTable make_metric_table() {
  MetricTable t{};
  for (int first : {0, 10, 20}) {  // three bands of the same seven metrics
    t[first] = metric(8, LUMO_BITS_UNSIGNED, LUMO_TYPE_U8);
    for (int k = 1; k <= 4; ++k) t[first + k] = metric(16, LUMO_BITS_TWOS_COMPLEMENT, LUMO_TYPE_I16);
    t[first + 5] = metric(32, LUMO_BITS_UNSIGNED, LUMO_TYPE_U32);
    t[first + 6] = metric(16, LUMO_BITS_UNSIGNED, LUMO_TYPE_U16);
  }
  t[7] = metric(8, LUMO_BITS_UNSIGNED, LUMO_TYPE_U8);
  for (int k : {8, 9, 17, 18, 19, 27, 28, 29, 30}) t[k].use = MetricUse::kReserved;
  t[31] = metric(1, LUMO_BITS_UNSIGNED, LUMO_TYPE_U8);
  for (int k = 32; k <= 35; ++k) t[k] = metric(16, LUMO_BITS_TWOS_COMPLEMENT, LUMO_TYPE_I16);
  t[36] = metric(32, LUMO_BITS_UNSIGNED, LUMO_TYPE_U32);
  t[37] = metric(16, LUMO_BITS_UNSIGNED, LUMO_TYPE_U16);
  return t;  // metrics 38-63 select nothing
}
constexpr MetricTable kMetrics = make_metric_table();

constexpr int kMaskBits = 32;
constexpr uint32_t kSecondMaskFlag = 1u << 31;  // bit 31 of mtc_msk: metric 31 and a second mask
constexpr uint8_t kExtendedGnss = 13;            // numbers its satellites 41-80
constexpr int kExtendedFirstSatellite = LUMO_RTCM3_999_SATELLITES + 1;
constexpr int64_t kInt32Span = int64_t{1} << 31;

bool metric_selected(int k, uint32_t mask, uint32_t mask2) {
  return k < kMaskBits ? (mask >> k) & 1u : (mask2 >> (k - kMaskBits)) & 1u;
}

// Metrics are held as s32 whatever their type; an unsigned 32-bit value beyond its range is held as INT32_MIN.
bool read_metric(FieldReader& reader, LUMO_RTCM3_FIELD_I32_T& slot, const FieldFormat& format) {
  if (!reader.read(slot, format)) return false;
  if (slot.raw >= kInt32Span) slot.value = INT32_MIN;
  return true;
}

// Zeroes everything before the metric slots and only the present flags of the slots (a record of 80 kB is
// reused at message rate).
void start_sigqm2(LUMO_RTCM3_MSG_999_SIGQM2_T* record, const LUMO_RTCM3_MSG_999_Base_T* base) {
  using Record = LUMO_RTCM3_MSG_999_SIGQM2_T;
  std::memmove(&record->base, base, sizeof *base);
  auto* head_end = reinterpret_cast<unsigned char*>(record) + offsetof(Record, mtc_v);
  auto* fields = reinterpret_cast<unsigned char*>(record) + sizeof record->base;
  std::memset(fields, 0, static_cast<size_t>(head_end - fields));
  for (auto& satellite : record->mtc_v) {
    for (auto& slot : satellite) slot.present = 0;
  }
}

// ---- STGSV ----
constexpr int kStgsvPassedOverBits = 40;
constexpr int kStgsvFieldMaskBits = 8;

}  // namespace

// Reads a row only while fewer than `fields` rows were read before it.
#define LUMO_RTCM3_999_READ_FIRST(type, name, bits, kind, scale, rule) \
  if (field++ < fields) reader.read(record->name, LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

extern "C" {

LUMO_RTCM3_999_PARSER(SIGQM2) {
  if (!record || !base || !frame) return lumo::fail(LUMO_ERROR_EPARM, lumo::rtcm3::kNullPointerText, __func__);
  start_sigqm2(record, base);
  FieldReader reader(frame, length, lumo::rtcm3_999::kFirstFieldBit);
  LUMO_RTCM3_999_SIGQM2_FIELDS(LUMO_RTCM3_READ_ROW)
  const int first_satellite = record->gnss_id.value == kExtendedGnss ? kExtendedFirstSatellite : 1;
  if (record->sat_mask.present) {
    record->satsize = lumo::rtcm3_999::list_satellites(record->sat_mask.value, record->satid, first_satellite);
  }
  LUMO_RTCM3_999_SIGQM2_MASK(LUMO_RTCM3_READ_ROW)
  record->qlty_mtc = (record->mtc_msk.value & kSecondMaskFlag) ? 1 : 0;
  if (record->qlty_mtc) {
    LUMO_RTCM3_999_SIGQM2_MASK2(LUMO_RTCM3_READ_ROW)
  }
  LUMO_RTCM3_999_SIGQM2_TAIL(LUMO_RTCM3_READ_ROW)
  for (int j = 0; j < record->satsize; ++j) {
    for (int k = 0; k < LUMO_RTCM3_999_SIGQM2_METRICS; ++k) {
      if (!metric_selected(k, record->mtc_msk.value, record->mtc_msk2.value)) continue;
      if (kMetrics[k].use == MetricUse::kReserved) return LUMO_ERROR_EPARM;
      if (kMetrics[k].use == MetricUse::kRead) read_metric(reader, record->mtc_v[j][k], kMetrics[k].format);
    }
  }
  return LUMO_OK;
}

LUMO_RTCM3_999_PARSER(STGSV) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [frame, length](auto* stgsv, FieldReader& reader) {
    auto* record = stgsv;
    LUMO_RTCM3_999_STGSV_FIELDS(LUMO_RTCM3_READ_ROW)
    record->sat_num = lumo::rtcm3_999::list_satellites(record->sat_mask.value, record->satids, 1);
    reader = FieldReader(frame, length, reader.position() + kStgsvPassedOverBits);
    LUMO_RTCM3_999_STGSV_FLDS(LUMO_RTCM3_READ_ROW)
    record->fld_num = lumo::rtcm3_999::count_bits(record->flds_msk.value, kStgsvFieldMaskBits);
    LUMO_RTCM3_999_STGSV_TAIL(LUMO_RTCM3_READ_ROW)
    const int fields = record->fld_num;
    for (int j = 0; j < stgsv->sat_num; ++j) {
      auto* record = &stgsv->sat[j];
      int field = 0;
      LUMO_RTCM3_999_STGSV_SAT_FIELDS(LUMO_RTCM3_999_READ_FIRST)
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_PARSER(STGSA) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_STGSA_FIELDS(LUMO_RTCM3_READ_ROW)
    std::memset(record->satid, LUMO_RTCM3_999_NO_SATELLITE, sizeof record->satid);
    for (int index = 0; index < LUMO_RTCM3_999_STGSA_BANDS; ++index) {
      if (!((record->band_msk.value >> index) & 1u)) continue;
      LUMO_RTCM3_999_STGSA_BAND_MASK(LUMO_RTCM3_999_READ_ELEMENT)
      if (record->sat_mask[index].present) {
        record->bandsize[index] =
            lumo::rtcm3_999::list_satellites(record->sat_mask[index].value, record->satid[index], 1);
      }
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_TABLE_PARSER(STGST)

}  // extern "C"
