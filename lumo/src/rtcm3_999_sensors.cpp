// Message 999 bias, RF status and sensor sub-types: IFB, IFBDATA, RFS and SENS.
#include "rtcm3_999_rule.hpp"

namespace {

using lumo::rtcm3::FieldReader;
using lumo::rtcm3_999::count_bits;

constexpr int kBiasMaskBits = 8;
constexpr int kIfbMaskBits = 16;
constexpr int kTypeMaskBits = 8;
static_assert(kBiasMaskBits * kTypeMaskBits * kIfbMaskBits == LUMO_RTCM3_999_IFB_VALUES, "largest IFB product");

// RFS group bits of status_msk.
enum RfsGroup { kCw = 0, kAgc, kWbj, kNfd, kAsd, kAs };
constexpr uint8_t kAsVersionedList = 63;  // as_format: versioned list; 1-62: that many plain entries
constexpr int kBlockTypeBits = 8;

bool bit(uint64_t value, int n) { return (value >> n) & 1u; }

// A SENS slot refilled by a later block of its type starts empty; its type is stored without raw and width.
template <typename Block>
Block* start_block(Block& block, uint8_t type) {
  block = Block{};
  block.blk_type.present = 1;
  block.blk_type.value = type;
  block.blk_type.type = LUMO_TYPE_U8;
  return &block;
}

}  // namespace

// One SENS block type: its slot, tag and fields.
#define LUMO_RTCM3_999_SENS_BLOCK(N)                                \
  case N: {                                                         \
    auto* record = start_block(sens->blk##N, N);                    \
    LUMO_RTCM3_999_SENS_TAG(LUMO_RTCM3_READ_ROW)                    \
    LUMO_RTCM3_999_SENS_BLOCK##N##_FIELDS(LUMO_RTCM3_READ_ROW)      \
    break;                                                          \
  }

extern "C" {

LUMO_RTCM3_999_PARSER(IFB) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_IFB_FIELDS(LUMO_RTCM3_READ_ROW)
    record->bias_num = count_bits(record->bias_msk.value, kBiasMaskBits);
    record->ifb_num = count_bits(record->ifb_msk.value, kIfbMaskBits);
    record->type_num = count_bits(record->type_msk.value, kTypeMaskBits);
    const int values = record->bias_num * record->type_num * record->ifb_num;
    for (int index = 0; index < values; ++index) {
      LUMO_RTCM3_999_IFB_VALUE(LUMO_RTCM3_999_READ_ELEMENT)
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_PARSER(IFBDATA) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* ifbdata, FieldReader& reader) {
    auto* record = ifbdata;
    LUMO_RTCM3_999_IFBDATA_FIELDS(LUMO_RTCM3_READ_ROW)
    for (int i = 0; i < LUMO_RTCM3_999_IFBDATA_ENTRIES; ++i) {
      auto* record = &ifbdata->entry[i];
      record->flag = bit(ifbdata->ent_msk.value, i);
      if (!record->flag) continue;
      LUMO_RTCM3_999_IFBDATA_ENTRY_FIELDS(LUMO_RTCM3_READ_ROW)
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_PARSER(RFS) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_RFS_FIELDS(LUMO_RTCM3_READ_ROW)
    const uint8_t groups = record->status_msk.value;
    record->cw_grp = bit(groups, kCw);
    record->agc_grp = bit(groups, kAgc);
    record->wbj_grp = bit(groups, kWbj);
    record->nfd_grp = bit(groups, kNfd);
    record->asd_grp = bit(groups, kAsd);
    record->as_grp = bit(groups, kAs);
    if (record->cw_grp) {
      LUMO_RTCM3_999_RFS_CW_FIELDS(LUMO_RTCM3_READ_ROW)
      for (int index = 0; index < LUMO_RTCM3_999_RFS_CW_SLOTS; ++index) {
        if (bit(record->cw_valid_msk.value, index)) LUMO_RTCM3_999_RFS_CW_PWR(LUMO_RTCM3_999_READ_ELEMENT)
      }
    }
    if (record->agc_grp) {
      LUMO_RTCM3_999_RFS_AGC_FIELDS(LUMO_RTCM3_READ_ROW)
      for (int index = 0; index < LUMO_RTCM3_999_RFS_AGC_SLOTS; ++index) {
        if (bit(record->agc_valid_msk.value, index)) LUMO_RTCM3_999_RFS_AGC_DATA(LUMO_RTCM3_999_READ_ELEMENT)
      }
    }
    if (record->wbj_grp) {
      LUMO_RTCM3_999_RFS_WBJ_FIELDS(LUMO_RTCM3_READ_ROW)
    }
    if (record->nfd_grp) {
      for (int index = 0; index < LUMO_RTCM3_999_RFS_NFD_VALUES; ++index) {
        LUMO_RTCM3_999_RFS_NFD_DDC(LUMO_RTCM3_999_READ_ELEMENT)
      }
    }
    if (record->asd_grp) {
      LUMO_RTCM3_999_RFS_ASD_FIELDS(LUMO_RTCM3_READ_ROW)
    }
    if (record->as_grp) {
      LUMO_RTCM3_999_RFS_AS_FIELDS(LUMO_RTCM3_READ_ROW)
    }
    const uint8_t format = record->as_format.value;  // 0 when not read
    if (format == kAsVersionedList) {
      LUMO_RTCM3_999_RFS_AS_LIST_HEAD(LUMO_RTCM3_READ_ROW)
      for (int index = 0; index < record->as_lst_len.value; ++index) {
        LUMO_RTCM3_999_RFS_AS_ENTRY(LUMO_RTCM3_999_READ_ELEMENT)
      }
    } else {
      for (int index = 0; index < format; ++index) {
        LUMO_RTCM3_999_RFS_AS_FMT_ENTRY(LUMO_RTCM3_999_READ_ELEMENT)
      }
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_PARSER(SENS) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* sens, FieldReader& reader) {
    auto* record = sens;
    LUMO_RTCM3_999_SENS_FIELDS(LUMO_RTCM3_READ_ROW)
    for (int i = 0; i < sens->blk_num.value; ++i) {
      // A type byte that does not fit before the CRC ends the blocks.
      uint64_t type = 0;
      if (!reader.read_bits(kBlockTypeBits, type)) break;
      switch (type) {
        LUMO_RTCM3_999_SENS_BLOCK(0)
        LUMO_RTCM3_999_SENS_BLOCK(3)
        LUMO_RTCM3_999_SENS_BLOCK(30)
        LUMO_RTCM3_999_SENS_BLOCK(31)
        default:
          break;  // an unknown block is only its type byte
      }
    }
    return LUMO_OK;
  });
}

}  // extern "C"
