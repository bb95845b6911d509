// RBX message parsers. Fixed layouts are generated from the field lists of lumo_rbx.h; the five messages whose
// layout depends on their length or contents are written out below. Every parser reads the base's zero-padded
// copy of the frame through a bounded payload view, so short payloads read as zeros and no copy overruns its
// field. Texts are never passed to the debug hook: some of them are credentials.
#include "lumo_rbx.h"

#include "debug.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using lumo::kNullPointer;
constexpr const char* kNullPointerVersion = "%s returning LUMO_ERROR_EPARM: pointer NULL.\n";
constexpr const char* kVersionLength = "%s returning LUMO_ERROR_EPARM: ver len error.\n";
constexpr const char* kSnOverflow = "%s returning LUMO_ERROR_EPARM:   buffer overflow.\n";

// INF-VER: the version text is followed by a 10- and an 8-character text.
constexpr size_t kVersionTrailer = LUMO_RBX_VERSION_10_LENGTH + LUMO_RBX_VERSION_8_LENGTH;
// INF-INTVER main version: id, text, then the same two texts.
constexpr size_t kIntVerMainOverhead = 1 + kVersionTrailer;
constexpr uint8_t kIntVerMain = 1;
constexpr uint8_t kIntVerSub = 2;
constexpr uint8_t kIntVerImu = 12;
// SEN-IMU: a version-2 sample of this length carries the IMU index in byte 1.
constexpr uint8_t kImuIndexedVersion = 2;
constexpr uint16_t kImuIndexedLength = 38;
// CFG-MSG: the IMU index byte is read only from a payload of this length.
constexpr uint16_t kCfgMsgIndexedLength = 6;

// The payload inside a classified frame: at most the announced length, what the frame holds and the protocol
// maximum. Bytes outside read as zero.
class Payload {
 public:
  explicit Payload(const LUMO_RBX_MSG_Base& base)
      : data_(base.frame + LUMO_RBX_HEADER_SIZE),
        size_(std::min<size_t>({base.payload_length, LUMO_RBX_MAX_PAYLOAD,
                                base.frame_length > LUMO_RBX_FRAME_OVERHEAD
                                    ? size_t{base.frame_length} - LUMO_RBX_FRAME_OVERHEAD
                                    : size_t{0}})) {}

  // Copies up to `count` bytes from `offset` into dst, which the caller has zeroed.
  void copy(void* dst, size_t offset, size_t count) const {
    if (offset >= size_) return;
    std::memcpy(dst, data_ + offset, std::min(count, size_ - offset));
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Little-endian numbers and four-byte words are copied as they are; the host is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "RBX numbers are copied in host byte order");

template <typename T>
void read(const Payload& p, size_t offset, T& member) {
  p.copy(&member, offset, sizeof member);
}

// A text of N - 1 payload bytes; the last byte stays zero.
template <size_t N>
void read(const Payload& p, size_t offset, char (&member)[N]) {
  p.copy(member, offset, N - 1);
}

template <size_t N>
void read_text(const Payload& p, size_t offset, size_t length, char (&member)[N]) {
  p.copy(member, offset, std::min(length, N - 1));
}

// The 10- and the 8-character text that close both version messages.
template <typename Record>
void read_version_trailer(const Payload& p, size_t offset, Record& r) {
  read(p, offset, r.version_10);
  read(p, offset + LUMO_RBX_VERSION_10_LENGTH, r.version_8);
}

// NULL checks, clearing and the base copy shared by every parser; `fill` reads the fields.
template <typename Record, typename Fill>
int parse(Record* out, const LUMO_RBX_MSG_Base* base, const char* frame, const char* name, const char* null_text,
          Fill fill) {
  if (!out || !base || !frame) return lumo::fail(LUMO_ERROR_EPARM, null_text, name);
  const LUMO_RBX_MSG_Base head = *base;  // `base` may lie inside `out`
  std::memset(out, 0, sizeof(*out));
  out->base = head;
  return fill(*out, Payload(out->base), name);
}

}  // namespace

#define LUMO_RBX_READ_U8(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_U16(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_U32(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_U64(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_F32(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_WORD32(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_TEXT(member, offset) read(p, offset, member);
#define LUMO_RBX_READ_UNREAD(member, offset)
#define LUMO_RBX_READ_FIELD(kind, name, offset, size) LUMO_RBX_READ_##kind(r.name, offset)
#define LUMO_RBX_CHECK_FIELD(kind, name, offset, size) \
  static_assert((offset) + (size) <= LUMO_RBX_MAX_PAYLOAD, "field outside the longest payload");

#define LUMO_RBX_DEFINE_FIXED(suffix, record, FIELDS)                                                           \
  FIELDS(LUMO_RBX_CHECK_FIELD)                                                                                  \
  LUMO_EXPORT int LUMO_Parser_RBX_##suffix(record* out, const LUMO_RBX_MSG_Base* base, const char* frame,      \
                                           uint16_t) {                                                          \
    return parse(out, base, frame, "LUMO_Parser_RBX_" #suffix, kNullPointer,                                    \
                 [](record& r, const Payload& p, const char*) {                                                 \
                   FIELDS(LUMO_RBX_READ_FIELD)                                                                  \
                   return LUMO_OK;                                                                              \
                 });                                                                                            \
  }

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
                 const size_t length = r.base.payload_length;
                 read(p, 0, r.payload);
                 if (length <= kVersionTrailer) return lumo::fail(LUMO_ERROR_EPARM, kVersionLength, name);
                 const size_t version_length = length - kVersionTrailer;
                 read_text(p, 0, version_length, r.version);
                 read_version_trailer(p, version_length, r);
                 return LUMO_OK;
               });
}

LUMO_EXPORT int LUMO_Parser_RBX_INF_SN(LUMO_RBX_INF_SN* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                       uint16_t) {
  return parse(out, base, frame, "LUMO_Parser_RBX_INF_SN", kNullPointer,
               [](LUMO_RBX_INF_SN& r, const Payload& p, const char* name) {
                 const size_t length = r.base.payload_length;
                 read(p, 0, r.sn_id);
                 // The serial bytes and the zero after them must fit the field.
                 if (length == 0 || length - 1 >= LUMO_RBX_SN_CAPACITY) {
                   return lumo::fail(LUMO_ERROR_EPARM, kSnOverflow, name);
                 }
                 p.copy(r.sn, 1, length - 1);
                 r.sn_length = static_cast<uint8_t>(length - 1);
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
                   if (length < kIntVerMainOverhead + 1) return lumo::fail(LUMO_ERROR_EPARM, kVersionLength, name);
                   const size_t text_length = length - kIntVerMainOverhead;
                   read_text(p, 1, text_length, r.text);
                   read_version_trailer(p, 1 + text_length, r);
                 } else if (r.ver_id == kIntVerSub || r.ver_id == kIntVerImu) {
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
                 read(p, 0, r.version);
                 size_t at = 1;
                 if (r.version == kImuIndexedVersion && payload_length == kImuIndexedLength) read(p, at++, r.imu_index);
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
