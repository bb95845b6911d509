#include "rtcm3_records.h"

namespace {

constexpr uint32_t kMsmKindDigit = 10;  // the last digit of an MSM number is its kind
constexpr uint32_t kMsm4 = 4;
constexpr uint32_t kMsm7 = 7;

template <typename Record, typename Base>
using RecordParser = int (*)(Record*, const Base*, const uint8_t*, uint16_t);

// Parses into `record`; its result is not needed: what the parser read is announced either way.
template <typename Record, typename Base>
Base* into(Record& record, RecordParser<Record, Base> parser, const Base& base, const uint8_t* frame, uint16_t length) {
  parser(&record, &base, frame, length);
  return &record.base;
}

}  // namespace

Rtcm3Records::~Rtcm3Records() {
  LUMO_RTCM3_MSM4_Clear(&msm4);
  LUMO_RTCM3_MSM7_Clear(&msm7);
}

Rtcm3Records::Parsed Rtcm3Records::parse(const uint8_t* frame, uint16_t length) {
  Parsed parsed;
  LUMO_Get_RTCM3_Base(&base, frame, length);
  if (base.msg_num == LUMO_RTCM3_999_MSG_NUM) {
    parsed.message999 = parse999(frame, length);
  } else {
    parsed.message = parseMessage(frame, length);
  }
  return parsed;
}

LUMO_RTCM3_MSG_Base_T* Rtcm3Records::parseMessage(const uint8_t* frame, uint16_t length) {
  switch (base.msg_num) {
    case 1005: return into(m1005, LUMO_Parser_RTCM3_1005, base, frame, length);
    case 1006: return into(m1006, LUMO_Parser_RTCM3_1006, base, frame, length);
    case 1013: return into(m1013, LUMO_Parser_RTCM3_1013, base, frame, length);
    case 1019: return into(m1019, LUMO_Parser_RTCM3_1019, base, frame, length);
    case 1020: return into(m1020, LUMO_Parser_RTCM3_1020, base, frame, length);
    case 1029: return into(m1029, LUMO_Parser_RTCM3_1029, base, frame, length);
    case 1041: return into(m1041, LUMO_Parser_RTCM3_1041, base, frame, length);
    case 1042: return into(m1042, LUMO_Parser_RTCM3_1042, base, frame, length);
    case 1044: return into(m1044, LUMO_Parser_RTCM3_1044, base, frame, length);
    case 1045: return into(m1045, LUMO_Parser_RTCM3_1045, base, frame, length);
    case 1046: return into(m1046, LUMO_Parser_RTCM3_1046, base, frame, length);
    default: break;
  }
  if (LUMO_GetRTCMMSMSYS(base.msg_num) == LUMO_RTCM3_SYS_NONE) return &base;
  // A parse zeroes the record: the lists of the previous message are freed first.
  switch (base.msg_num % kMsmKindDigit) {
    case kMsm4:
      LUMO_RTCM3_MSM4_Clear(&msm4);
      return into(msm4, LUMO_Parser_RTCM3_MSM4, base, frame, length);
    case kMsm7:
      LUMO_RTCM3_MSM7_Clear(&msm7);
      return into(msm7, LUMO_Parser_RTCM3_MSM7, base, frame, length);
    default:
      return &base;
  }
}

void Rtcm3Records::releaseMsmLists(LUMO_RTCM3_MSG_Base_T* message) {
  if (LUMO_GetRTCMMSMSYS(message->msg_num) == LUMO_RTCM3_SYS_NONE) return;
  switch (message->msg_num % kMsmKindDigit) {
    case kMsm4:
      LUMO_RTCM3_MSM4_Clear(reinterpret_cast<LUMO_RTCM3_MSG_MSM4_T*>(message));
      break;
    case kMsm7:
      LUMO_RTCM3_MSM7_Clear(reinterpret_cast<LUMO_RTCM3_MSG_MSM7_T*>(message));
      break;
    default:
      break;
  }
}

LUMO_RTCM3_MSG_999_Base_T* Rtcm3Records::parse999(const uint8_t* frame, uint16_t length) {
  LUMO_Get_RTCM3_999_Base(&base999, frame, length);
  switch (base999.sub_type) {
    case LUMO_RTCM3_999_RSS: return into(rss, LUMO_Parser_RTCM3_RSS, base999, frame, length);
    case LUMO_RTCM3_999_RCC: return into(rcc, LUMO_Parser_RTCM3_RCC, base999, frame, length);
    case LUMO_RTCM3_999_PVT: return into(pvt, LUMO_Parser_RTCM3_PVT, base999, frame, length);
    case LUMO_RTCM3_999_POSQM: return into(posqm, LUMO_Parser_RTCM3_POSQM, base999, frame, length);
    case LUMO_RTCM3_999_RESP: return into(resp, LUMO_Parser_RTCM3_RESP, base999, frame, length);
    case LUMO_RTCM3_999_EPVT: return into(epvt, LUMO_Parser_RTCM3_EPVT, base999, frame, length);
    case LUMO_RTCM3_999_AUX: return into(aux, LUMO_Parser_RTCM3_AUX, base999, frame, length);
    case LUMO_RTCM3_999_RFS: return into(rfs, LUMO_Parser_RTCM3_RFS, base999, frame, length);
    case LUMO_RTCM3_999_FWVER: return into(fwver, LUMO_Parser_RTCM3_FWVER, base999, frame, length);
    case LUMO_RTCM3_999_SIGQM2: return into(sigqm2, LUMO_Parser_RTCM3_SIGQM2, base999, frame, length);
    case LUMO_RTCM3_999_IFBDATA: return into(ifbdata, LUMO_Parser_RTCM3_IFBDATA, base999, frame, length);
    case LUMO_RTCM3_999_STGSV: return into(stgsv, LUMO_Parser_RTCM3_STGSV, base999, frame, length);
    case LUMO_RTCM3_999_STGSA: return into(stgsa, LUMO_Parser_RTCM3_STGSA, base999, frame, length);
    case LUMO_RTCM3_999_STGST: return into(stgst, LUMO_Parser_RTCM3_STGST, base999, frame, length);
    case LUMO_RTCM3_999_SENS: return into(sens, LUMO_Parser_RTCM3_SENS, base999, frame, length);
    // Sub-types 6 (OBSQM) and 8 (IFB) among them: announced as the 999 base record.
    default: return &base999;
  }
}
