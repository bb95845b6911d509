// Counts decoded from a message never take a tree past the record's arrays: each frame below carries the
// largest count of one list, and its tree lists exactly what the record holds (run under AddressSanitizer in the
// sanitizer build).
#include <gtest/gtest.h>
#include <memory>

#include "dv_global.h"
#include "field_tree_dump.h"
#include "lumo_rtcm3_999.h"
#include "pms_model.h"
#include "rtcm3_frames.hpp"
#include "written_frames.h"

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

constexpr int kMessageNumberBits = 12;
constexpr int kBitsPerByte = 8;
constexpr uint64_t kFiller = 0x5A5A5A5Au;

// A frame builder that knows how many payload bits it holds, to fill a frame to its largest payload.
class Payload {
 public:
  explicit Payload(uint32_t number) : builder_(number) {}
  Payload& put(int bits, uint64_t value) {
    builder_.put(bits, value);
    bits_ += bits;
    return *this;
  }
  Payload& repeat(int times, int bits, uint64_t value) {
    for (int i = 0; i < times; ++i) put(bits, value);
    return *this;
  }
  // Fills the payload up to its largest length.
  Payload& fill() {
    const int target = LUMO_RTCM3_MAX_PAYLOAD * kBitsPerByte;
    while (bits_ + 32 <= target) put(32, kFiller);
    if (bits_ < target) put(target - bits_, 0);
    return *this;
  }
  QByteArray frame() const {
    const Bytes bytes = builder_.frame();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  }

 private:
  FrameBuilder builder_;
  int bits_ = kMessageNumberBits;
};

Payload subType(uint32_t number) {
  Payload payload(LUMO_RTCM3_999_MSG_NUM);
  payload.put(8, number);
  return payload;
}

Payload msmHeader(uint32_t number, uint64_t satellites, uint32_t signalIds) {
  Payload p(number);
  p.put(12, 1).put(30, 1000).put(1, 0).put(3, 0).put(7, 0).put(2, 0).put(2, 0).put(1, 0).put(3, 0);
  return p.put(64, satellites).put(32, signalIds);
}

QByteArray rcc(uint16_t mask) {
  auto record = std::make_unique<LUMO_RTCM3_MSG_999_RCC_T>();
  record->cfg_page_msk.value = mask;
  Bytes frame(LUMO_RTCM3_FRAME_CAPACITY, 0);
  LUMO_Package_RTCM3_RCC(record.get(), frame.data());
  const int length = static_cast<int>(LUMO_Get_Bit_U(frame.data(), 14, 10)) + 6;
  return QByteArray(reinterpret_cast<const char*>(frame.data()), length);
}

// Children named `entry`, or `entry` and a number; every child for an empty `entry`.
int entriesOf(const PMSItem* node, const QString& entry) {
  int count = 0;
  for (const PMSItem* child : node->children()) {
    bool numbered = false;
    child->name().mid(entry.size()).toUInt(&numbered);
    count += entry.isEmpty() || (child->name().startsWith(entry) && (numbered || child->name() == entry)) ? 1 : 0;
  }
  return count;
}

TEST(FieldTreeBounds, TheLargestCountsFillTheRecordsAndNoMore) {
  const uint64_t all40 = (uint64_t{1} << 40) - 1;
  const QByteArray everyMetric = subType(LUMO_RTCM3_999_SIGQM2)
                                     .put(30, 1)
                                     .put(4, 0)
                                     .put(40, all40)
                                     .put(32, 0x87F000FFu)
                                     .put(32, 0x3F)
                                     .put(1, 0)
                                     .fill()
                                     .frame();
  struct Case {
    const char* label;
    int protocol;
    QByteArray frame;
    const char* parent;  // the list's node; empty for the root
    const char* entry;   // the entries' name, without their numbers
    int entries;
  };
  const Case cases[] = {
      {"GSV of six satellite blocks", dv_global::NMEA,
       written::sentence("GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45,05,11,011,30,06,12,012,31"),
       "svInfo", "svid:", LUMO_NMEA_GSV_BLOCKS},
      {"MSM7 of 64 satellites", dv_global::RTCM3,
       msmHeader(1077, ~uint64_t{0}, 1u << 31).repeat(64, 1, 1).fill().frame(), "svsize", "satid:", 64},
      {"MSM4 satellite of 32 signals", dv_global::RTCM3,
       msmHeader(1074, uint64_t{1} << 63 | uint64_t{1} << 62, ~0u).repeat(64, 1, 1).fill().frame(),
       "svsize/satid:1", "sigid:", 32},
      {"1013 of as many messages as a frame holds", dv_global::RTCM3,
       Payload(1013).put(12, 1).put(16, 60000).put(17, 100).put(5, 0).put(8, 18).fill().frame(), "Messages",
       "msgid:", LUMO_RTCM3_1013_MAX_ENTRIES},
      {"AUX of the longest frame", dv_global::RTCM3, subType(LUMO_RTCM3_999_AUX).put(8, 1).fill().frame(), "datas",
       "data", (LUMO_RTCM3_MAX_PAYLOAD * kBitsPerByte - 28) / 32},
      {"IFB of every mask bit", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_IFB).put(30, 1).put(8, 0xFF).put(16, 0xFFFF).put(8, 0xFF).fill().frame(), "", "value",
       LUMO_RTCM3_999_IFB_VALUES},
      {"RCC of every page", dv_global::RTCM3, rcc(0xFFFF), "words", "word_", LUMO_RTCM3_999_RCC_WORDS},
      {"RFS of every power slot", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_RFS).put(30, 1).put(8, 0x01).put(4, 0).put(8, 0).put(32, 0).put(8, 0xFF).fill().frame(),
       "CW data/cw_pwr", "cw_pwr", LUMO_RTCM3_999_RFS_CW_SLOTS},
      {"RFS of every AGC slot", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_RFS).put(30, 1).put(8, 0x02).put(4, 0xF).fill().frame(), "AGC data/agc_data",
       "agc_data_", LUMO_RTCM3_999_RFS_AGC_SLOTS},
      {"RFS of the longest versioned list", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_RFS).put(30, 1).put(8, 0x20).put(6, 63).put(4, 1).put(32, 0).put(6, 63).fill().frame(),
       "Anti-spoofing data ", "as_lst_flds_", LUMO_RTCM3_999_RFS_AS_LIST},
      {"RFS of the longest short list", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_RFS).put(30, 1).put(8, 0x20).put(6, 62).fill().frame(), "Anti-spoofing data ",
       "as_lst_flds_", 62},
      {"SIGQM2 of 40 satellites and both masks", dv_global::RTCM3, everyMetric, "satsize", "satid",
       LUMO_RTCM3_999_SATELLITES},
      // Metrics 0-7, 20-26 and 31 of the first mask and 32-37 of the second (the others are reserved or unknown).
      {"SIGQM2 satellite of every metric", dv_global::RTCM3, everyMetric, "satsize/satid", "mtc_v", 22},
      {"STGSV of 40 satellites", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_STGSV).put(30, 1).put(4, 0).put(40, all40).put(40, 0).put(8, 0xFF).put(1, 0).fill().frame(),
       "satids", "satid:", LUMO_RTCM3_999_SATELLITES},
      {"STGSV satellite of every field", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_STGSV).put(30, 1).put(4, 0).put(40, all40).put(40, 0).put(8, 0xFF).put(1, 0).fill().frame(),
       "satids/satid:40", "", 5},
      {"STGSA band of 40 satellites", dv_global::RTCM3,
       subType(LUMO_RTCM3_999_STGSA).put(30, 1).put(4, 0).put(1, 0).put(2, 0).put(4, 0xF).put(24, 0).put(1, 0)
           .repeat(4, 40, all40).frame(),
       "bandsize/band4 ", "satid", LUMO_RTCM3_999_SATELLITES},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<PMSItem> root(PMSModel::buildMessageTree(c.protocol, c.frame));
    const PMSItem* parent = *c.parent ? field_tree::find(root.get(), QLatin1String(c.parent)) : root.get();
    ASSERT_NE(parent, nullptr) << c.label;
    EXPECT_EQ(entriesOf(parent, QLatin1String(c.entry)), c.entries) << c.label;
  }
}

// 1029 shows as many code units as it announces, up to all 255.
TEST(FieldTreeBounds, UnicodeTextOfEveryCodeUnit) {
  Payload text(1029);
  text.put(12, 1).put(16, 60000).put(17, 100).put(7, 127).put(8, LUMO_RTCM3_1029_MAX_UNITS);
  text.repeat(LUMO_RTCM3_1029_MAX_UNITS, 8, 'a');
  const std::unique_ptr<PMSItem> root(PMSModel::buildMessageTree(dv_global::RTCM3, text.frame()));
  EXPECT_EQ(field_tree::find(root.get(), QStringLiteral("UTF-8"))->value(),
            QString(LUMO_RTCM3_1029_MAX_UNITS, QLatin1Char('a')));
}

}  // namespace
