// RBX message parsers. Fixed layouts are generated from the field lists of lumo_rbx.h; the five messages whose
// layout depends on their length or contents are written out below.
#include "lumo_rbx.h"

#include "frame_payload.hpp"

namespace {

using lumo::framing::kNullPointer;
using lumo::framing::kNullPointerVersion;
using lumo::framing::kVersionLength;
using lumo::framing::Payload;
using lumo::framing::parse;
using lumo::framing::read;
using lumo::framing::read_text;

// INF-INTVER ids: 1 main version, 2 sub version, 12 IMU algorithm.
constexpr uint8_t kIntVerMain = 1;
constexpr uint8_t kIntVerSub = 2;
constexpr uint8_t kIntVerImu = 12;
// CFG-MSG: the IMU index byte is read only from a payload of this length.
constexpr uint16_t kCfgMsgIndexedLength = 6;

}  // namespace

#define LUMO_RBX_DEFINE_FIXED(suffix, record, FIELDS) \
  LUMO_FRAME_DEFINE_PARSER(LUMO_Parser_RBX_##suffix, record, LUMO_RBX_MSG_Base, FIELDS, ::lumo::framing::NoHook{})

extern "C" {

LUMO_RBX_FIXED_MESSAGES(LUMO_RBX_DEFINE_FIXED)

LUMO_EXPORT int LUMO_Parser_RBX_CFG_MSG(LUMO_RBX_CFG_MSG* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                        uint16_t payload_length) {
  return parse(out, base, frame, "LUMO_Parser_RBX_CFG_MSG", kNullPointer,
               [payload_length](LUMO_RBX_CFG_MSG& r, const Payload& p, const char*) {
                 read(p, 0, r.msg_class);
                 read(p, 1, r.msg_id);
                 read(p, 2, r.rate);
                 read(p, 4, r.version);
                 if (payload_length == kCfgMsgIndexedLength) read(p, 5, r.imu_index);
                 return LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_RBX_INF_VER(LUMO_RBX_INF_VER* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                        uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_RBX_INF_VER", kNullPointerVersion,
               [](LUMO_RBX_INF_VER& r, const Payload& p, const char* name) {
                 read(p, 0, r.payload);
                 return lumo::framing::read_version(p, 0, r.base.payload_length, 0, r.version, r.version_10,
                                                    r.version_8, name);
               });
}

LUMO_EXPORT int LUMO_Parser_RBX_INF_SN(LUMO_RBX_INF_SN* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                       uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_RBX_INF_SN", kNullPointer,
               [](LUMO_RBX_INF_SN& r, const Payload& p, const char* name) {
                 const int length = lumo::framing::read_serial_number(p, r.base.payload_length, r.sn_id, r.sn, name);
                 if (length < 0) return length;
                 r.sn_length = static_cast<uint8_t>(length);
                 return LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_RBX_INF_INVER(LUMO_RBX_INF_INVER* out, const LUMO_RBX_MSG_Base* base,
                                          const char* frame, uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_RBX_INF_INVER", kNullPointerVersion,
               [](LUMO_RBX_INF_INVER& r, const Payload& p, const char* name) {
                 const size_t length = r.base.payload_length;
                 read(p, 0, r.ver_id);
                 if (r.ver_id == kIntVerMain) {
                   return lumo::framing::read_version(p, 1, length ? length - 1 : 0, 0, r.text, r.version_10,
                                                      r.version_8, name);
                 }
                 if (r.ver_id == kIntVerSub || r.ver_id == kIntVerImu) {
                   if (length < 2) return lumo::fail(LUMO_ERROR_EPARM, kVersionLength, name);
                   read_text(p, 1, length - 1, r.text);
                 }
                 return LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_RBX_1001(LUMO_RBX_SEN_IMU* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                     uint16_t payload_length) {
  return parse(out, base, frame, "LUMO_Parser_RBX_1001", kNullPointer,
               [payload_length](LUMO_RBX_SEN_IMU& r, const Payload& p, const char*) {
                 size_t at = lumo::framing::read_sample_head(p, payload_length, r.version, r.imu_index);
                 read(p, at, r.timestamp);
                 at += sizeof r.timestamp;
                 for (float* value : {&r.temperature, &r.gyro_x, &r.gyro_y, &r.gyro_z, &r.acc_x, &r.acc_y, &r.acc_z}) {
                   read(p, at, *value);
                   at += sizeof *value;
                 }
                 return LUMO_OK;
               });
}

}  // extern "C"
