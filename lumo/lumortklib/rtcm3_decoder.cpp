// The byte-wise RTCM 3 decoder of the positioning base. Framing goes through the RTCM 3 extractor with the
// replay of failed frames; the messages the RTCM 3 parsers read (station, text, ephemerides, MSM4, MSM7) take
// the parsers and the bridge's steps, the others (antenna and receiver descriptors, MSM1-3, 5, 6) are read here.
#include "lumo_rtk.h"

#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"
#include "rtcm3_bridge.hpp"
#include "rtcm3_msm_header.hpp"
#include "rtcm3_stream.hpp"

#include "rtcm_decoder.hpp"

#include <algorithm>
#include <cstring>

namespace {

using lumo::rtcm3::FieldReader;

constexpr int kMsmKinds = 10;
constexpr int kTextCapacity = 64;  // the station record's texts

// Reads a counter and that many characters into a station text (cut to its size); false when the frame ends
// before them.
bool read_text(FieldReader& reader, char (&text)[kTextCapacity]) {
  LUMO_RTCM3_FIELD_U8_T count = {};
  if (!reader.read(count, lumo::rtcm3::field(8))) return false;
  char read[UINT8_MAX + 1];
  for (int i = 0; i < count.value; ++i) {
    LUMO_RTCM3_FIELD_U8_T unit = {};
    if (!reader.read(unit, lumo::rtcm3::field(8))) return false;
    read[i] = static_cast<char>(unit.value);
  }
  const int kept = count.value < kTextCapacity ? count.value : kTextCapacity - 1;
  std::memcpy(text, read, static_cast<size_t>(kept));
  text[kept] = '\0';
  return true;
}

bool read_u8(FieldReader& reader, int& value) {
  LUMO_RTCM3_FIELD_U8_T f = {};
  if (!reader.read(f, lumo::rtcm3::field(8))) return false;
  value = f.value;
  return true;
}

// 1007 and 1008 (antenna descriptor, setup id and, for 1008, serial number) and 1033 (antenna and receiver
// descriptors). The record is stored only when the frame holds every field.
int decode_descriptors(LUMO_RTCM_S* rtcm, uint32_t msg) {
  FieldReader reader(rtcm->buff, static_cast<uint16_t>(rtcm->len));
  LUMO_RTCM3_FIELD_U16_T staid = {};
  LUMO_STA_S sta = rtcm->sta;
  bool complete = reader.read(staid, lumo::rtcm3::field(12)) && read_text(reader, sta.antdes) &&
                  read_u8(reader, sta.antsetup);
  if (msg != 1007) complete = complete && read_text(reader, sta.antsno);
  if (msg == 1033) {
    complete = complete && read_text(reader, sta.rectype) && read_text(reader, sta.recver) &&
               read_text(reader, sta.recsno);
  }
  lumo::rtcm3::describe(rtcm, " staid=%4d", staid.value);
  if (!complete || !LUMO_test_staid(rtcm, staid.value)) return -1;
  rtcm->sta = sta;
  return 5;
}

#define LUMO_MSM_TABLE_STRUCT(name, table) \
  struct name {                            \
    table(LUMO_RTCM3_FIELD_MEMBER)         \
  };                                       \
  void read_columns(lumo::rtcm3::Items<name> items, FieldReader& reader) { table(LUMO_MSM_READ_COLUMN) }

LUMO_MSM_TABLE_STRUCT(LegacySat, LUMO_MSM_LEGACY_SAT_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm5Sat, LUMO_MSM5_SAT_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm6Sat, LUMO_MSM6_SAT_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm1Cell, LUMO_MSM1_CELL_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm2Cell, LUMO_MSM2_CELL_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm3Cell, LUMO_MSM3_CELL_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm5Cell, LUMO_MSM5_CELL_FIELDS)
LUMO_MSM_TABLE_STRUCT(Msm6Cell, LUMO_MSM6_CELL_FIELDS)

// The header of an MSM read here: the header fields and masks of the parsers' MSM records.
struct MsmHeader {
  LUMO_RTCM3_MSM_HEADER_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t sat_id[LUMO_RTCM3_MSM_MAX_SATS];
  uint8_t sig_id[LUMO_RTCM3_MSM_MAX_SIGS];
  uint8_t cell_mask[LUMO_RTCM3_MSM_MAX_CELLS];
  uint8_t sat_num;
  uint8_t sig_num;
  uint8_t cell_index[LUMO_RTCM3_MSM_MAX_CELLS];
};

template <typename Sat, typename Cell>
int decode_msm(LUMO_RTCM_S* rtcm, uint32_t msg) {
  FieldReader reader(rtcm->buff, static_cast<uint16_t>(rtcm->len));
  MsmHeader header = {};
  const int cells = lumo::rtcm3::read_msm_header(&header, reader);
  Sat sats[LUMO_RTCM3_MSM_MAX_SATS];
  Cell cell_records[LUMO_RTCM3_MSM_MAX_CELLS];
  Sat* sat_items[LUMO_RTCM3_MSM_MAX_SATS] = {};
  Cell* cell_items[LUMO_RTCM3_MSM_MAX_CELLS] = {};
  const int sat_count = cells < 0 ? 0 : header.sat_num;
  const int cell_count = cells < 0 ? 0 : cells;
  std::fill_n(sats, sat_count, Sat{});  // fields the frame is too short for stay absent and zero
  std::fill_n(cell_records, cell_count, Cell{});
  for (int i = 0; i < sat_count; ++i) sat_items[i] = &sats[i];
  for (int k = 0; k < cell_count; ++k) cell_items[k] = &cell_records[k];
  read_columns(lumo::rtcm3::Items<Sat>{sat_items, sat_count}, reader);
  read_columns(lumo::rtcm3::Items<Cell>{cell_items, cell_count}, reader);
  return lumo::rtcm3::update_msm(rtcm, msg, header, sat_items, sat_count, cell_items, cell_count);
}

// A message the RTCM 3 parsers read: parsed from the frame buffer, then the bridge's step.
template <typename Record>
int decode_parsed(LUMO_RTCM_S* rtcm, int (*parser)(Record*, const LUMO_RTCM3_MSG_Base_T*, const uint8_t*, uint16_t)) {
  Record record;  // the parser zeroes it behind a copy of the base
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_Get_RTCM3_Base(&base, rtcm->buff, static_cast<uint16_t>(rtcm->len));
  parser(&record, &base, base.frame, base.frame_length);
  const int result = lumo::rtcm3::update_message(&record.base, rtcm);
  if constexpr (std::is_same_v<Record, LUMO_RTCM3_MSG_MSM4_T>) LUMO_RTCM3_MSM4_Clear(&record);
  if constexpr (std::is_same_v<Record, LUMO_RTCM3_MSG_MSM7_T>) LUMO_RTCM3_MSM7_Clear(&record);
  return result;
}

int decode_message(LUMO_RTCM_S* rtcm, uint32_t msg) {
  switch (msg) {
    case 1005: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1005);
    case 1006: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1006);
    case 1007:
    case 1008:
    case 1033: return decode_descriptors(rtcm, msg);
    case 1019: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1019);
    case 1020: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1020);
    case 1029: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1029);
    case 1041: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1041);
    case 1042: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1042);
    case 1044: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1044);
    case 1045: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1045);
    case 1046: return decode_parsed(rtcm, LUMO_Parser_RTCM3_1046);
    default: break;
  }
  if (LUMO_GetRTCMMSMSYS(msg) == LUMO_RTCM3_SYS_NONE) return 0;
  switch (msg % kMsmKinds) {
    case 1: return decode_msm<LegacySat, Msm1Cell>(rtcm, msg);
    case 2: return decode_msm<LegacySat, Msm2Cell>(rtcm, msg);
    case 3: return decode_msm<LegacySat, Msm3Cell>(rtcm, msg);
    case 4: return decode_parsed(rtcm, LUMO_Parser_RTCM3_MSM4);
    case 5: return decode_msm<Msm5Sat, Msm5Cell>(rtcm, msg);
    case 6: return decode_msm<Msm6Sat, Msm6Cell>(rtcm, msg);
    case 7: return decode_parsed(rtcm, LUMO_Parser_RTCM3_MSM7);
    default: return 0;
  }
}

}  // namespace

int LUMO_decode_rtcm3(LUMO_RTCM_S* rtcm) {
  const uint32_t msg = lumo::bits::read_bits(rtcm->buff, lumo::rtcm3::kMessageNumberBit,
                                             lumo::rtcm3::kMessageNumberBits);
  lumo::rtcm3::begin_message(rtcm, msg, rtcm->len);
  return lumo::rtcm3::finish_message(rtcm, msg, decode_message(rtcm, msg));
}

namespace {

// Everything but a byte taken into a frame being collected: a frame complete or failed, or bytes waiting.
[[gnu::noinline]] int settle(LUMO_RTCM_S* rtcm, int result, bool fed) {
  int status = 0;
  auto on_frame = [rtcm, &status](const LUMO_RTCM3_StateMachine_T& s) {
    lumo::rtcm3::take_frame(rtcm, s.frame, s.frame_length);
    status = LUMO_decode_rtcm3(rtcm);
  };
  auto on_error = [](int) {};
  LUMO_RTCM3_Reader_T& reader = rtcm->reader;
  if (fed && lumo::rtcm3::reader_settle(reader, result, on_frame, on_error)) return status;
  lumo::rtcm3::reader_drain_one(reader, on_frame, on_error);
  return status;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_input_rtcm3(LUMO_RTCM_S* rtcm, uint8_t data) {
  if (!rtcm) return -1;
  LUMO_RTCM3_Reader_T& reader = rtcm->reader;
  if (reader.replay_count > 0) {  // the byte waits behind the bytes of a failed frame
    lumo::rtcm3::reader_append(reader, data);
    return settle(rtcm, LUMO_OK, false);
  }
  const int result = LUMO_RTCM3_Extract(&reader.extractor, data);
  if (result == LUMO_OK && !reader.extractor.complete) return 0;
  return settle(rtcm, result, true);
}

}  // extern "C"
