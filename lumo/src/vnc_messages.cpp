// VNC message parsers. ACK, UART, CFG_WMODE and 1002 are generated from their field lists; the messages whose
// layout depends on their length are written out below. Each writes its type code into its record's code.
#include "lumo_vnc.h"

#include "frame_payload.hpp"

namespace {

using lumo::framing::kNullPointer;
using lumo::framing::Payload;
using lumo::framing::parse;
using lumo::framing::read;

// INF_VER: one separator byte before the date and one before the time.
constexpr size_t kVersionSeparator = 1;

}  // namespace

#define LUMO_VNC_DEFINE_FIXED(suffix, record, FIELDS, code)                                \
  LUMO_FRAME_DEFINE_PARSER(LUMO_Parser_VNC_##suffix, record, LUMO_VNC_MSG_Base, FIELDS, \
                           ::lumo::framing::TypeCode<code>{})

extern "C" {

LUMO_VNC_FIXED_MESSAGES(LUMO_VNC_DEFINE_FIXED)

LUMO_EXPORT int LUMO_Parser_VNC_INF_VER(LUMO_VNC_INF_VER* out, LUMO_VNC_MSG_Base* base, const char* frame,
                                        uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_VNC_INF_VER", lumo::framing::kNullPointerVersion,
               [base](LUMO_VNC_INF_VER& r, const Payload& p, const char* name) {
                 r.base.msg_code = base->msg_code = LUMO_VNC_TYPE_INF_VER;
                 return lumo::framing::read_version(p, 0, r.base.payload_length, kVersionSeparator, r.version,
                                                    r.date, r.time, name);
               });
}

LUMO_EXPORT int LUMO_Parser_VNC_INF_SN(LUMO_VNC_INF_SN* out, LUMO_VNC_MSG_Base* base, const char* frame,
                                       uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_VNC_INF_SN", kNullPointer,
               [base](LUMO_VNC_INF_SN& r, const Payload& p, const char* name) {
                 r.base.msg_code = base->msg_code = LUMO_VNC_TYPE_INF_SN;
                 const int length = lumo::framing::read_serial_number(p, r.base.payload_length, r.sn_id, r.sn, name);
                 if (length < 0) return length;
                 r.sn_length = static_cast<uint8_t>(length);
                 return LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_VNC_FAC_SN(LUMO_VNC_FAC_SN* out, const LUMO_VNC_MSG_Base* base, const char* frame,
                                       uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_VNC_FAC_SN", kNullPointer,
               [](LUMO_VNC_FAC_SN& r, const Payload& p, const char* name) {
                 r.base.msg_code = LUMO_VNC_TYPE_FAC_SN;
                 const int length = lumo::framing::read_serial_number(p, r.base.payload_length, r.sn_id, r.sn, name);
                 return length < 0 ? length : LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_VNC_INF_UNIQID(LUMO_VNC_INF_UNIQID* out, const LUMO_VNC_MSG_Base* base,
                                           const char* frame, uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_VNC_INF_UNIQID", kNullPointer,
               [](LUMO_VNC_INF_UNIQID& r, const Payload& p, const char*) {
                 r.base.msg_code = LUMO_VNC_TYPE_INF_UNIQID;
                 read(p, 0, r.uniqid);
                 return LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_VNC_1001(LUMO_VNC_1001_T* out, const LUMO_VNC_MSG_Base* base, const char* frame,
                                     uint16_t payload_length) {
  return parse(out, base, frame, "LUMO_Parser_VNC_1001", kNullPointer,
               [payload_length](LUMO_VNC_1001_T& r, const Payload& p, const char*) {
                 size_t at = lumo::framing::read_sample_head(p, payload_length, r.kind, r.sub_kind);
                 read(p, at, r.value_64);
                 at += sizeof r.value_64;
                 for (LUMO_RBX_Word32_T& value : r.values_32) {
                   read(p, at, value);
                   at += sizeof value;
                 }
                 return LUMO_OK;
               });
}

}  // extern "C"
