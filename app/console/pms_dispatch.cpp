// From a frame to its field tree: the family by the protocol code and the frame's address, the message by the
// family's classifier, then the message's parser and filler. The parser's result is not examined: a frame that
// parses only in part still gets its tree, with the missing fields empty.
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>

#include "dv_global.h"
#include "pms_model.h"

namespace {

// The largest frame each family's base record holds: a sentence of 1023 characters and its terminating zero,
// or a whole RTCM 3 frame (3 header bytes, 1023 payload bytes, 3 CRC bytes).
constexpr int kMaxSentence = LUMO_NMEA_MAX_LENGTH;
constexpr int kMaxRtcm3Frame = LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_MAX_PAYLOAD + LUMO_RTCM3_CRC_SIZE;
static_assert(kMaxRtcm3Frame < LUMO_RTCM3_FRAME_CAPACITY, "a whole frame fits the base record");

// The message number: the 12 bits after the preamble and the length field.
constexpr int kMessageNumberBit = 24;
constexpr int kMessageNumberBits = 12;
constexpr int kMessageNumberEnd = (kMessageNumberBit + kMessageNumberBits + 7) / 8;  // bytes that hold it

constexpr int kAddressOffset = 1;  // the maker's word follows the "$"
constexpr int kMakerWordLength = 4;

// MSM message numbers: per system a block of ten from 1071, MSM4 ending in 4 and MSM7 in 7.
constexpr uint32_t kFirstMsm = 1071;
constexpr uint32_t kLastMsm = 1137;
constexpr uint32_t kMsmBlock = 10;
constexpr uint32_t kMsm4Digit = 4;
constexpr uint32_t kMsm7Digit = 7;

bool isMsm(uint32_t number, uint32_t digit) {
  return number >= kFirstMsm && number <= kLastMsm && number % kMsmBlock == digit;
}

// Parses the classified frame into a record of its own, hands it to the filler and frees it; `release` (the MSM
// records' list clearing) runs however the filler ends.
template <typename Record, auto parse, auto fill, auto release = nullptr, typename Base, typename Byte>
void parseAndFill(const Base& base, const Byte* bytes, uint16_t length, PMSItem* root) {
  const std::unique_ptr<Record> record(new Record);
  parse(record.get(), &base, bytes, length);
  if constexpr (std::is_same_v<decltype(release), std::nullptr_t>) {
    fill(*record, root);
  } else {
    struct Release {
      Record* record;
      ~Release() { release(record); }
    } guard{record.get()};
    fill(*record, root);
  }
}

// The family's tree of a frame: a root, and below it the nodes `fill` hangs there for the frame classified by
// the family's classifier; a root alone for a frame larger than the family's base record holds.
template <typename Base, typename Byte, typename Fill>
PMSItem* familyTree(const QByteArray& frame, int largest, int (*classify)(Base*, const Byte*, uint16_t), Fill fill) {
  auto root = std::make_unique<PMSItem>();
  if (frame.size() > largest) return root.release();
  const auto base = std::make_unique<Base>();
  classify(base.get(), reinterpret_cast<const Byte*>(frame.constData()), static_cast<uint16_t>(frame.size()));
  fill(*base, root.get());
  return root.release();
}

bool makerWordIs(const QByteArray& frame, const char* word) {
  return frame.size() > kMakerWordLength && std::memcmp(frame.constData() + kAddressOffset, word, kMakerWordLength) == 0;
}

}  // namespace

PMSItem* PMSModel::buildMessageTree(int protocol, const QByteArray& frame) {
  try {
    switch (protocol) {
      case dv_global::RTCM3: return buildRTCM3Tree(frame);
      // Their frames are no sentences, and E2E frames outgrow a sentence's record.
      case dv_global::E2E:
      case dv_global::RBX: return new PMSItem;
      default: break;
    }
    if (makerWordIs(frame, "PRVL")) return buildPRVLTree(frame);
    if (makerWordIs(frame, "PSTM")) return buildPSTMTree(frame);
    return buildNMEATree(frame);
  } catch (const std::exception&) {
    return new PMSItem;
  }
}

PMSItem* PMSModel::buildNMEATree(const QByteArray& frame) {
  return familyTree(frame, kMaxSentence, LUMO_Get_NMEA_Base, [](const LUMO_NMEA_Base_T& base, PMSItem* root) {
    switch (base.type) {
#define PMS_NMEA_CASE(type)                                                                                   \
  case LUMO_NMEA_TYPE_##type:                                                                                 \
    parseAndFill<LUMO_NMEA_##type##_T, LUMO_Parser_##type, fillNMEA##type>(base, base.text, base.len, root); \
    break;
      PMS_NMEA_TREES(PMS_NMEA_CASE)
#undef PMS_NMEA_CASE
      default: break;
    }
  });
}

PMSItem* PMSModel::buildPRVLTree(const QByteArray& frame) {
  return familyTree(frame, kMaxSentence, LUMO_Get_PRVL_Base, [](const LUMO_PRVL_Base_T& base, PMSItem* root) {
    switch (base.id) {
#define PMS_PRVL_CASE(name, suffix)                                                                          \
  case LUMO_PRVL_ID_##name:                                                                                  \
    parseAndFill<LUMO_PRVL##name##_##suffix##_T, LUMO_Parser_PRVL##name, fillPRVL##name>(base, base.text,     \
                                                                                       base.len, root);      \
    break;
      PMS_PRVL_TREES(PMS_PRVL_CASE)
#undef PMS_PRVL_CASE
      default: break;
    }
  });
}

PMSItem* PMSModel::buildPSTMTree(const QByteArray& frame) {
  return familyTree(frame, kMaxSentence, LUMO_Get_PSTM_Base, [](const LUMO_PSTM_Base_T& base, PMSItem* root) {
    switch (base.id) {
#define PMS_PSTM_CASE(name)                                                                                     \
  case LUMO_PSTM_ID_##name:                                                                                     \
    parseAndFill<LUMO_PSTM##name##_O_T, LUMO_Parser_PSTM##name, fillPSTM##name>(base, base.text, base.len, root); \
    break;
      LUMO_PSTM_SENTENCE_LIST(PMS_PSTM_CASE)
#undef PMS_PSTM_CASE
      default: break;
    }
  });
}

PMSItem* PMSModel::buildRTCM3Tree(const QByteArray& frame) {
  if (frame.size() >= kMessageNumberEnd &&
      LUMO_Get_Bit_U(reinterpret_cast<const uint8_t*>(frame.constData()), kMessageNumberBit, kMessageNumberBits) ==
          LUMO_RTCM3_999_MSG_NUM) {
    return buildRTCM999Tree(frame);
  }
  return familyTree(frame, kMaxRtcm3Frame, LUMO_Get_RTCM3_Base, [](const LUMO_RTCM3_MSG_Base_T& base, PMSItem* root) {
    const uint32_t number = base.msg_num;
    if (isMsm(number, kMsm4Digit)) {
      parseAndFill<LUMO_RTCM3_MSG_MSM4_T, LUMO_Parser_RTCM3_MSM4, fillMSM4, LUMO_RTCM3_MSM4_Clear>(
          base, base.frame, base.frame_length, root);
      return;
    }
    if (isMsm(number, kMsm7Digit)) {
      parseAndFill<LUMO_RTCM3_MSG_MSM7_T, LUMO_Parser_RTCM3_MSM7, fillMSM7, LUMO_RTCM3_MSM7_Clear>(
          base, base.frame, base.frame_length, root);
      return;
    }
    switch (number) {
#define PMS_RTCM3_CASE(n)                                                                                        \
  case n:                                                                                                        \
    parseAndFill<LUMO_RTCM3_MSG_##n##_T, LUMO_Parser_RTCM3_##n, fillRTCM##n>(base, base.frame, base.frame_length, \
                                                                            root);                              \
    break;
      PMS_RTCM3_TREES(PMS_RTCM3_CASE)
#undef PMS_RTCM3_CASE
      default: break;
    }
  });
}

PMSItem* PMSModel::buildRTCM999Tree(const QByteArray& frame) {
  return familyTree(frame, kMaxRtcm3Frame, LUMO_Get_RTCM3_999_Base,
                    [](const LUMO_RTCM3_MSG_999_Base_T& base, PMSItem* root) {
                      switch (base.sub_type) {
#define PMS_RTCM999_CASE(name)                                                                          \
  case LUMO_RTCM3_999_##name:                                                                           \
    parseAndFill<LUMO_RTCM3_MSG_999_##name##_T, LUMO_Parser_RTCM3_##name, fill999##name>(               \
        base, base.frame, base.frame_length, root);                                                     \
    break;
                        PMS_RTCM999_TREES(PMS_RTCM999_CASE)
#undef PMS_RTCM999_CASE
                        default: break;
                      }
                    });
}
