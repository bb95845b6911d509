// HX7T message parsers: forty-eight generated from their field lists, the two version messages written out.
// The records keep class * 256 + id as their code.
#include "lumo_vnchx7t.h"

#include "frame_payload.hpp"

#include <algorithm>

namespace {

using lumo::framing::Payload;
using lumo::framing::parse;
using lumo::framing::read;

constexpr uint8_t kInverMain = 1;
constexpr uint8_t kInverSub = 2;
constexpr uint8_t kInverImu = 12;
// Kinds 2 and 12 need the kind and at least one text byte.
constexpr size_t kInverTextMinimum = 2;

}  // namespace

#define LUMO_VNCHX7T_DEFINE_FIXED(name, FIELDS)                                                             \
  LUMO_FRAME_DEFINE_PARSER(LUMO_Parser_VNCHX7T_##name, LUMO_VNCHX7T_##name, LUMO_VNC_MSG_Base, FIELDS, \
                           ::lumo::framing::NoHook{})

extern "C" {

LUMO_VNCHX7T_FIXED_MESSAGES(LUMO_VNCHX7T_DEFINE_FIXED)

LUMO_EXPORT int LUMO_Parser_VNCHX7T_INF_BuildVersion(LUMO_VNCHX7T_INF_BuildVersion* out,
                                                     const LUMO_VNC_MSG_Base* base, const char* frame, uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_VNCHX7T_INF_BuildVersion", lumo::framing::kNullPointerVersion,
               [](LUMO_VNCHX7T_INF_BuildVersion& r, const Payload& p, const char* name) {
                 read(p, 0, r.raw);
                 return lumo::framing::read_version(p, 0, r.base.payload_length, 0, r.version, r.date, r.time, name);
               });
}

LUMO_EXPORT int LUMO_Parser_VNCHX7T_INF_INVER(LUMO_VNCHX7T_INF_INVER* out, const LUMO_VNC_MSG_Base* base,
                                              const char* frame, uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_VNCHX7T_INF_INVER", lumo::framing::kNullPointerVersion,
               [](LUMO_VNCHX7T_INF_INVER& r, const Payload& p, const char* name) {
                 const size_t length = r.base.payload_length;
                 read(p, 0, r.kind);
                 if (r.kind == kInverMain) {
                   return lumo::framing::read_version(p, 1, length ? length - 1 : 0, 0, r.version, r.date, r.time,
                                                      name);
                 }
                 if (r.kind == kInverSub || r.kind == kInverImu) {
                   if (length < kInverTextMinimum) return lumo::fail(LUMO_ERROR_EPARM, lumo::framing::kVersionLength, name);
                   lumo::framing::read_text(p, 1, length - 1, r.text);
                 }
                 return LUMO_OK;
               });
}

}  // extern "C"
