// The maker's PRVL sentences: classification by name and the record parsers.
#include "lumo_prvl.h"

#include "record_fields.hpp"
#include "sentence_base.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

using lumo::FieldTable;
using lumo::FieldText;
using lumo::SentenceFields;

#define LUMO_PRVL_NAME(word) "$PRVL" #word,
#define LUMO_PRVL_NO_NAME(number) nullptr,
constexpr const char* kPrvlNames[] = {LUMO_PRVL_SENTENCE_LIST(LUMO_PRVL_NAME, LUMO_PRVL_NO_NAME)};
static_assert(std::size(kPrvlNames) == LUMO_PRVL_ID_COUNT && LUMO_PRVL_ID_COUNT == 76, "76 sentence names");
static_assert(LUMO_PRVL_ID_QVER == 29 && LUMO_PRVL_ID_UNIQID == 40 && LUMO_PRVL_ID_GSV == 59 &&
                  LUMO_PRVL_ID_FWUPGRADEERROR == 67 && LUMO_PRVL_ID_CFGLBAND == 75,
              "ids are fixed by the receiver's documentation");

constexpr const char* kPrvlOverLength = "%s returning LUMO_ERROR_E2LEN: PRVL over length..\n";

constexpr size_t kStatusField = 1;       // set/get and query replies
constexpr size_t kErrorCodeField = 2;    // after an "ERROR" status
constexpr size_t kFirstValueField = 2;   // after the status, or after an output's version
constexpr size_t kVersionField = 1;      // outputs
constexpr size_t kVerTypeField = 1;      // VER: the version type comes first
constexpr size_t kSubVersionField = 2;   // VERNO: the text after "SUB"
constexpr size_t kEmbeddedAddressField = 2;  // standard forms: the address after the version
// Room for the rebuilt standard sentence's "$", "*" and two checksum digits within a sentence.
constexpr size_t kMaxEmbeddedPayload = LUMO_NMEA_MAX_LENGTH - 4;

uint8_t message_type(FieldText status) {
  if (status.contains("ERROR")) return LUMO_PRVL_MSG_ERROR;
  uint8_t type = 0;
  if (status.contains("OK")) type = LUMO_PRVL_MSG_OK;
  if (status.contains("W")) type = LUMO_PRVL_MSG_SET;
  if (status.contains("R")) type = LUMO_PRVL_MSG_GET;
  return type;
}

// Set/get status; true when value fields follow (every reply but ERROR, which carries its error code).
template <typename Record>
bool read_status(Record& record, const SentenceFields& fields) {
  record.msg_type = message_type(fields[kStatusField]);
  if (record.msg_type != LUMO_PRVL_MSG_ERROR) return true;
  lumo::fill(record.err_code, fields[kErrorCodeField]);
  return false;
}

// Query OK flag; true when reply fields follow.
template <typename Record>
bool read_ok(Record& record, const SentenceFields& fields) {
  record.ok = !fields[kStatusField].contains("ERROR");
  if (record.ok) return true;
  lumo::fill(record.err_code, fields[kErrorCodeField]);
  return false;
}

bool is_number(FieldText text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size; ++i) {
    if (text.data[i] < '0' || text.data[i] > '9') return false;
  }
  return true;
}

template <typename Record>
int parse_set_get(Record* record, const LUMO_PRVL_Base_T* base, const char* text, uint16_t len, FieldTable table,
                  const char* export_name) {
  return lumo::parse_sentence(record, base, text, len, export_name, [table](Record& r, const SentenceFields& f) {
    if (read_status(r, f)) lumo::fill_fields(&r, table, f, kFirstValueField);
  });
}

template <typename Record>
int parse_output(Record* record, const LUMO_PRVL_Base_T* base, const char* text, uint16_t len, FieldTable table,
                 const char* export_name) {
  return lumo::parse_sentence(record, base, text, len, export_name, [table](Record& r, const SentenceFields& f) {
    lumo::fill(r.msg_ver, f[kVersionField]);
    lumo::fill_fields(&r, table, f, kVersionField + 1);
  });
}

// A query reply whose fields start at `first` unless it is an error reply.
template <size_t first>
struct QueryParser {
  template <typename Record>
  int operator()(Record* record, const LUMO_PRVL_Base_T* base, const char* text, uint16_t len, FieldTable table,
                 const char* export_name) const {
    return lumo::parse_sentence(record, base, text, len, export_name, [table](Record& r, const SentenceFields& f) {
      if (read_ok(r, f)) lumo::fill_fields(&r, table, f, first);
    });
  }
};

// VERNO: main version, build date and build time; or "SUB" and the sub-version.
int parse_version_number(LUMO_PRVLVERNO_Q_T* record, const LUMO_PRVL_Base_T* base, const char* text, uint16_t len,
                         FieldTable table, const char* export_name) {
  return lumo::parse_sentence(record, base, text, len, export_name, [table](auto& r, const SentenceFields& f) {
    if (!read_ok(r, f)) return;
    r.main_version = !f[kStatusField].contains("SUB");
    if (r.main_version) {
      lumo::fill_fields(&r, table, f, kStatusField);
    } else {
      lumo::fill_fields(&r, table.prefix(1), f, kSubVersionField);
    }
  });
}

// The embedded standard sentence rebuilt as "$" + its text from the address to the end of the fields + its
// checksum ("$*00" when it has no address); a longer text is cut to what a sentence holds. Returns the length.
uint16_t rebuild_standard(char (&sentence)[LUMO_NMEA_TEXT_CAPACITY], const SentenceFields& f) {
  const char* payload = nullptr;
  size_t length = 0;
  if (f.size() > kEmbeddedAddressField) {
    const FieldText last = f[f.size() - 1];
    payload = f[kEmbeddedAddressField].data;
    length = std::min<size_t>(static_cast<size_t>(last.data + last.size - payload), kMaxEmbeddedPayload);
  }
  uint8_t sum = 0;
  sentence[0] = '$';
  for (size_t i = 0; i < length; ++i) {
    sentence[1 + i] = payload[i];
    sum ^= static_cast<uint8_t>(payload[i]);
  }
  const int tail = std::snprintf(sentence + 1 + length, sizeof(sentence) - 1 - length, "*%02X", sum);
  return static_cast<uint16_t>(1 + length + tail);
}

// Version, embedded address, then the standard record parsed from the rebuilt sentence by its own parser.
template <typename Record, typename Nmea>
int parse_standard(Record* record, const LUMO_PRVL_Base_T* base, const char* text, uint16_t len,
                   int (*parse_nmea)(Nmea*, const LUMO_NMEA_Base_T*, const char*, uint16_t), const char* export_name) {
  return lumo::parse_sentence(record, base, text, len, export_name, [parse_nmea](Record& r, const SentenceFields& f) {
    lumo::fill(r.msg_ver, f[kVersionField]);
    lumo::copy_text(r.address, sizeof(r.address), f[kEmbeddedAddressField]);
    char sentence[LUMO_NMEA_TEXT_CAPACITY];
    const uint16_t length = rebuild_standard(sentence, f);
    LUMO_Get_NMEA_Base(&r.nmea.base, sentence, length);
    parse_nmea(&r.nmea, &r.nmea.base, sentence, length);
  });
}

}  // namespace

// Defines LUMO_Parser_PRVL<NAME> over the record's field list with one of the layout parsers above.
#define LUMO_PRVL_DEFINE_PARSER(NAME, SUFFIX, PARSE)                                                         \
  LUMO_EXPORT int LUMO_Parser_PRVL##NAME(LUMO_PRVL##NAME##_##SUFFIX##_T* record, const LUMO_PRVL_Base_T* base, \
                                         const char* text, uint16_t len) {                                 \
    using DescribedRecord = LUMO_PRVL##NAME##_##SUFFIX##_T;                                                 \
    static constexpr lumo::FieldDesc kFields[] = {LUMO_PRVL##NAME##_FIELDS(LUMO_DESCRIBE_MEMBER)};          \
    return PARSE(record, base, text, len, kFields, "LUMO_Parser_PRVL" #NAME);                              \
  }
#define LUMO_PRVL_DEFINE_SET_GET(NAME, SUFFIX) LUMO_PRVL_DEFINE_PARSER(NAME, SUFFIX, parse_set_get)
#define LUMO_PRVL_DEFINE_OUTPUT(NAME, SUFFIX) LUMO_PRVL_DEFINE_PARSER(NAME, SUFFIX, parse_output)
#define LUMO_PRVL_DEFINE_STANDARD(NAME, SUFFIX)                                                                  \
  LUMO_EXPORT int LUMO_Parser_PRVL##NAME(LUMO_PRVL##NAME##_##SUFFIX##_T* record, const LUMO_PRVL_Base_T* base, \
                                         const char* text, uint16_t len) {                                     \
    return parse_standard(record, base, text, len, LUMO_Parser_##NAME, "LUMO_Parser_PRVL" #NAME);             \
  }

extern "C" {

LUMO_EXPORT int LUMO_Get_PRVL_Base(LUMO_PRVL_Base_T* base, const char* text, uint16_t len) {
  return lumo::classify_sentence(base, text, len, kPrvlNames, "LUMO_Get_PRVL_Base", kPrvlOverLength);
}

LUMO_PRVL_SET_GET_LIST(LUMO_PRVL_DEFINE_SET_GET)
LUMO_PRVL_OUTPUT_LIST(LUMO_PRVL_DEFINE_OUTPUT)
LUMO_PRVL_STANDARD_LIST(LUMO_PRVL_DEFINE_STANDARD)
LUMO_PRVL_DEFINE_PARSER(INS, O, lumo::parse_plain)
LUMO_PRVL_DEFINE_PARSER(VER, O, QueryParser<kVerTypeField>{})
LUMO_PRVL_DEFINE_PARSER(UNIQID, Q, QueryParser<kFirstValueField>{})
LUMO_PRVL_DEFINE_PARSER(VERNO, Q, parse_version_number)

LUMO_EXPORT int LUMO_Parser_PRVLCFGMSGRATE(LUMO_PRVLCFGMSGRATE_SG_T* record, const LUMO_PRVL_Base_T* base,
                                           const char* text, uint16_t len) {
  using DescribedRecord = LUMO_PRVLCFGMSGRATE_SG_T;
  static constexpr lumo::FieldDesc kPort[] = {LUMO_PRVLCFGMSGRATE_PORT_FIELDS(LUMO_DESCRIBE_MEMBER)};
  static constexpr lumo::FieldDesc kMessage[] = {LUMO_PRVLCFGMSGRATE_MSG_FIELDS(LUMO_DESCRIBE_MEMBER)};
  return lumo::parse_sentence(record, base, text, len, "LUMO_Parser_PRVLCFGMSGRATE",
                              [](DescribedRecord& r, const SentenceFields& f) {
                                if (!read_status(r, f)) return;
                                // The name is the first non-numeric field; two numbers before it are the port.
                                size_t name = kFirstValueField;
                                while (name < f.size() && is_number(f[name])) ++name;
                                if (name == kFirstValueField + std::size(kPort)) {
                                  lumo::fill_fields(&r, kPort, f, kFirstValueField);
                                }
                                lumo::fill_fields(&r, kMessage, f, name);
                              });
}

}  // extern "C"
