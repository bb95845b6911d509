// Any text, classified as a PRVL and as a PSTM sentence, then parsed by the parser of the id found, as the
// NMEA front end does. Parsers also see texts longer than a classified sentence can be.
#include "lumo_prvl.h"
#include "lumo_pstm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

template <typename Record, typename Base>
void run(int (*parse)(Record*, const Base*, const char*, uint16_t), const Base& base, const char* text,
         uint16_t len) {
  static Record record;  // several kilobytes: kept off the stack
  parse(&record, &base, text, len);
}

template <typename Base>
void classify(int (*get_base)(Base*, const char*, uint16_t), Base& base, const char* text, uint16_t len) {
  get_base(&base, text, std::min<uint16_t>(len, LUMO_SENTENCE_TEXT_CAPACITY - 1));
}

#define LUMO_FUZZ_PRVL(NAME, SUFFIX)                   \
  case LUMO_PRVL_ID_##NAME:                            \
    run(LUMO_Parser_PRVL##NAME, base, text, len);      \
    break;
#define LUMO_FUZZ_PSTM(NAME, SUFFIX)                   \
  case LUMO_PSTM_ID_##NAME:                            \
    run(LUMO_Parser_PSTM##NAME, base, text, len);      \
    break;

void parse_prvl(const char* text, uint16_t len) {
  static LUMO_PRVL_Base_T base;
  classify(LUMO_Get_PRVL_Base, base, text, len);
  switch (base.id) {
    LUMO_PRVL_SET_GET_LIST(LUMO_FUZZ_PRVL)
    LUMO_PRVL_OUTPUT_LIST(LUMO_FUZZ_PRVL)
    LUMO_FUZZ_PRVL(CFGMSGRATE, SG)
    LUMO_FUZZ_PRVL(INS, O)
    LUMO_FUZZ_PRVL(VER, O)
    LUMO_FUZZ_PRVL(VERNO, Q)
    LUMO_FUZZ_PRVL(UNIQID, Q)
    case LUMO_PRVL_ID_QVER:
      run(LUMO_Parser_PRVLVER, base, text, len);
      break;
    default:
      break;
  }
}

void parse_pstm(const char* text, uint16_t len) {
  static LUMO_PSTM_Base_T base;
  classify(LUMO_Get_PSTM_Base, base, text, len);
  switch (base.id) {
    LUMO_PSTM_RECORD_LIST(LUMO_FUZZ_PSTM)
    LUMO_FUZZ_PSTM(DRSENMSG, O)
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const auto len = static_cast<uint16_t>(std::min<size_t>(size, UINT16_MAX));
  parse_prvl(text, len);
  parse_pstm(text, len);
  return 0;
}
