// The dead-reckoning engine's PSTM sentences: classification by name and the record parsers.
#include "lumo_pstm.h"

#include "record_fields.hpp"
#include "sentence_base.hpp"

#include <iterator>

namespace {

using lumo::SentenceFields;

#define LUMO_PSTM_NAME(word) "$PSTM" #word,
constexpr const char* kPstmNames[] = {LUMO_PSTM_SENTENCE_LIST(LUMO_PSTM_NAME)};
static_assert(std::size(kPstmNames) == LUMO_PSTM_ID_COUNT && LUMO_PSTM_ID_DRCAL == 6 && LUMO_PSTM_ID_DRSENMSG == 9,
              "ids are fixed by the receiver's documentation");

constexpr size_t kSenMsgDataField = 2;  // DRSENMSG: after the message id

constexpr const char* kPstmOverLength = "%s returning LUMO_ERROR_E2LEN: PSTM over length..\n";

}  // namespace

#define LUMO_PSTM_DEFINE_RECORD(NAME, SUFFIX)                                                                \
  LUMO_EXPORT int LUMO_Parser_PSTM##NAME(LUMO_PSTM##NAME##_##SUFFIX##_T* record, const LUMO_PSTM_Base_T* base, \
                                         const char* text, uint16_t len) {                                 \
    using DescribedRecord = LUMO_PSTM##NAME##_##SUFFIX##_T;                                                 \
    static constexpr lumo::FieldDesc kFields[] = {LUMO_PSTM##NAME##_FIELDS(LUMO_DESCRIBE_MEMBER)};          \
    return lumo::parse_plain(record, base, text, len, kFields, "LUMO_Parser_PSTM" #NAME);                   \
  }

extern "C" {

LUMO_EXPORT int LUMO_Get_PSTM_Base(LUMO_PSTM_Base_T* base, const char* text, uint16_t len) {
  return lumo::classify_sentence(base, text, len, kPstmNames, "LUMO_Get_PSTM_Base", kPstmOverLength);
}

LUMO_PSTM_RECORD_LIST(LUMO_PSTM_DEFINE_RECORD)

LUMO_EXPORT int LUMO_Parser_PSTMDRSENMSG(LUMO_PSTMDRSENMSG_O_T* record, const LUMO_PSTM_Base_T* base,
                                         const char* text, uint16_t len) {
  using DescribedRecord = LUMO_PSTMDRSENMSG_O_T;
  static constexpr lumo::FieldDesc kScalar[] = {
      LUMO_PSTMDRSENMSG_TIME_FIELDS(LUMO_DESCRIBE_MEMBER) LUMO_PSTMDRSENMSG_SCALAR_FIELDS(LUMO_DESCRIBE_MEMBER)};
  static constexpr lumo::FieldDesc kAxes[] = {
      LUMO_PSTMDRSENMSG_TIME_FIELDS(LUMO_DESCRIBE_MEMBER) LUMO_PSTMDRSENMSG_AXES_FIELDS(LUMO_DESCRIBE_MEMBER)};
  return lumo::parse_sentence(record, base, text, len, "LUMO_Parser_PSTMDRSENMSG",
                              [](DescribedRecord& r, const SentenceFields& f) {
                                lumo::fill(r.msg_id, f[lumo::kFirstDataField]);
                                if (!r.msg_id.present) return;
                                switch (r.msg_id.value) {
                                  case LUMO_PSTMDRSENMSG_ODOMETER:
                                  case LUMO_PSTMDRSENMSG_TEMPERATURE:
                                    lumo::fill_fields(&r, kScalar, f, kSenMsgDataField);
                                    break;
                                  case LUMO_PSTMDRSENMSG_ACCELEROMETER:
                                  case LUMO_PSTMDRSENMSG_GYROSCOPE:
                                    lumo::fill_fields(&r, kAxes, f, kSenMsgDataField);
                                    break;
                                  default:
                                    break;  // no fields of this message are read
                                }
                              });
}

}  // extern "C"
