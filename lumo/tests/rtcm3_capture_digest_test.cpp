// Everything the RTCM 3 decoders hand a caller for the recorded captures, folded into one digest per capture:
// every frame's base record, every table message record, every MSM record with the elements of its lists, and
// both regroupings of every MSM record with the elements of theirs. Any change in a decoded value, a presence
// flag, a raw value, a list's order or count, or in which frames come out of the stream changes the digest.
// The expected digests are those of the decoders before their storage and reading were reworked for speed.
#include "lumo_rtcm3.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"
#include "rtcm3_stream.hpp"

#include "byte_digest.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rtcm3_capture_digest {

constexpr uint32_t kMsmNumbering = 10;
constexpr uint32_t kMsm4Kind = 4;
constexpr uint32_t kMsm7Kind = 7;

using Digest = lumo_test::ByteDigest;

// A list's count, whether it frees by free(), and its elements' bytes in order; its links are addresses.
template <typename Element>
void add_list(Digest& digest, const LUMO_List_T& list) {
  digest.add_value(list.count);
  digest.add_value(list.free_element == std::free);
  for (const LUMO_List_Node_T* node = list.head; node; node = node->next) {
    digest.add(node->data, sizeof(Element));
  }
}

// A record's bytes with its lists blanked (they are added with add_list).
template <typename Record, typename... Lists>
void add_record(Digest& digest, const Record& record, Lists Record::*... lists) {
  Record copy;
  std::memcpy(static_cast<void*>(&copy), &record, sizeof(Record));
  ((copy.*lists = LUMO_List_T{}), ...);
  digest.add(&copy, sizeof(Record));
}

template <typename Record>
void add_table_message(Digest& digest, int (*parse)(Record*, const LUMO_RTCM3_MSG_Base_T*, const uint8_t*, uint16_t),
                       const LUMO_RTCM3_MSG_Base_T& base) {
  static Record record;
  digest.add_value(parse(&record, &base, base.frame, base.frame_length));
  add_record(digest, record);
}

// One MSM family's parser, regroupings and clears.
template <typename Record, typename Sat, typename Cell, typename SatSig, typename SigSat>
struct MsmFamily {
  int (*parse)(Record*, const LUMO_RTCM3_MSG_Base_T*, const uint8_t*, uint16_t);
  int (*clear)(Record*);
  int (*per_sat)(const Record*, SatSig*, int, uint8_t*);
  int (*clear_per_sat)(SatSig*, int);
  int (*per_sig)(const Record*, SigSat*, int, uint8_t*);
  int (*clear_per_sig)(SigSat*, int);
};

template <typename Record, typename Sat, typename Cell, typename SatSig, typename SigSat>
void add_msm(Digest& digest, const MsmFamily<Record, Sat, Cell, SatSig, SigSat>& family,
             const LUMO_RTCM3_MSG_Base_T& base) {
  static Record record;
  digest.add_value(family.parse(&record, &base, base.frame, base.frame_length));
  add_record(digest, record, &Record::sat_list, &Record::cell_list);
  add_list<Sat>(digest, record.sat_list);
  add_list<Cell>(digest, record.cell_list);

  static SatSig per_sat[LUMO_RTCM3_MSM_MAX_SATS];
  uint8_t sats = 0;
  digest.add_value(family.per_sat(&record, per_sat, LUMO_RTCM3_MSM_MAX_SATS, &sats));
  digest.add_value(sats);
  for (int i = 0; i < sats; ++i) {
    add_record(digest, per_sat[i], &SatSig::cell_list);
    add_list<Cell>(digest, per_sat[i].cell_list);
  }
  family.clear_per_sat(per_sat, sats);

  static SigSat per_sig[LUMO_RTCM3_MSM_MAX_SIGS];
  uint8_t sigs = 0;
  digest.add_value(family.per_sig(&record, per_sig, LUMO_RTCM3_MSM_MAX_SIGS, &sigs));
  digest.add_value(sigs);
  for (int i = 0; i < sigs; ++i) {
    add_record(digest, per_sig[i], &SigSat::cell_list, &SigSat::sat_list);
    add_list<Cell>(digest, per_sig[i].cell_list);
    add_list<Sat>(digest, per_sig[i].sat_list);
  }
  family.clear_per_sig(per_sig, sigs);
  family.clear(&record);
}

const MsmFamily<LUMO_RTCM3_MSG_MSM4_T, LUMO_RTCM3_MSM4_SAT_T, LUMO_RTCM3_MSM4_CELL_T, LUMO_RTCM3_MSM4_SAT_SIG_T,
                LUMO_RTCM3_MSM4_SIG_SAT_T>
    kMsm4{LUMO_Parser_RTCM3_MSM4, LUMO_RTCM3_MSM4_Clear, LUMO_Transform_RTCM3_MSM42SAT_SIG,
          LUMO_RTCM3_MSM4_SAT_SIG_Clear, LUMO_Transform_RTCM3_MSM42SIG_SAT, LUMO_RTCM3_MSM4_SIG_SAT_Clear};
const MsmFamily<LUMO_RTCM3_MSG_MSM7_T, LUMO_RTCM3_MSM7_SAT_T, LUMO_RTCM3_MSM7_CELL_T, LUMO_RTCM3_MSM7_SAT_SIG_T,
                LUMO_RTCM3_MSM7_SIG_SAT_T>
    kMsm7{LUMO_Parser_RTCM3_MSM7, LUMO_RTCM3_MSM7_Clear, LUMO_Transform_RTCM3_MSM72SAT_SIG,
          LUMO_RTCM3_MSM7_SAT_SIG_Clear, LUMO_Transform_RTCM3_MSM72SIG_SAT, LUMO_RTCM3_MSM7_SIG_SAT_Clear};

void add_frame(Digest& digest, const LUMO_RTCM3_StateMachine_T& frame) {
  static LUMO_RTCM3_MSG_Base_T base;
  digest.add_value(LUMO_Get_RTCM3_Base(&base, frame.frame, frame.frame_length));
  digest.add(&base, sizeof(base));
  switch (base.msg_num) {
    case 1005: return add_table_message(digest, LUMO_Parser_RTCM3_1005, base);
    case 1006: return add_table_message(digest, LUMO_Parser_RTCM3_1006, base);
    case 1013: return add_table_message(digest, LUMO_Parser_RTCM3_1013, base);
    case 1019: return add_table_message(digest, LUMO_Parser_RTCM3_1019, base);
    case 1020: return add_table_message(digest, LUMO_Parser_RTCM3_1020, base);
    case 1029: return add_table_message(digest, LUMO_Parser_RTCM3_1029, base);
    case 1042: return add_table_message(digest, LUMO_Parser_RTCM3_1042, base);
    case 1045: return add_table_message(digest, LUMO_Parser_RTCM3_1045, base);
    case 1046: return add_table_message(digest, LUMO_Parser_RTCM3_1046, base);
    default: break;
  }
  if (LUMO_GetRTCMMSMSYS(base.msg_num) == LUMO_RTCM3_SYS_NONE) return;
  if (base.msg_num % kMsmNumbering == kMsm4Kind) add_msm(digest, kMsm4, base);
  if (base.msg_num % kMsmNumbering == kMsm7Kind) add_msm(digest, kMsm7, base);
}

uint64_t capture_digest(const std::string& name) {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_FALSE(bytes.empty()) << name;
  Digest digest;
  lumo::rtcm3::StreamReader reader;
  reader.feed(
      bytes.data(), bytes.size(), [&](const LUMO_RTCM3_StateMachine_T& frame) { add_frame(digest, frame); },
      [&](int error) { digest.add_value(error); });
  return digest.value();
}

struct CaptureCase {
  const char* name;
  uint64_t digest;
};

}  // namespace rtcm3_capture_digest

namespace {

using rtcm3_capture_digest::capture_digest;

TEST(Rtcm3CaptureDigest, EveryDecodedRecordOfTheCaptures) {
  const rtcm3_capture_digest::CaptureCase cases[] = {
      {"gpsd/ublox-zed-f9t-rtcm3.log", 0x1962b8c2abb75fceu},
      {"gpsd/rtcm3.log", 0x3382378ce1c08c45u},
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 0x73b8dc63039f8e17u},
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", 0xc7725169bdf55626u},
      {"pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", 0x82726c8981764273u},
      {"pyrtcm/pygpsdata-RTCMMSM3.log", 0xde5eb75ae5a46eccu},
  };
  for (const auto& c : cases) EXPECT_EQ(capture_digest(c.name), c.digest) << c.name;
}

}  // namespace
