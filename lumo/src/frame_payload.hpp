// Reading message records out of a classified Fletcher-framed frame (RBX and both 'V' 'N' families).
//
// Parsers read the base record's zero-padded copy of the frame through a bounded payload view, so a short
// payload reads as zeros and no copy overruns its field. A record whose layout is a field list of the public
// headers gets its parser from LUMO_FRAME_DEFINE_PARSER, so the record and its parser cannot drift. Payload
// texts are never passed to the debug hook: some of them are credentials.
#pragma once

#include "fletcher_frame.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace lumo::framing {

// Little-endian numbers and byte words are copied as they are; the host is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "payload numbers are copied in host byte order");

inline constexpr const char* kNullPointerVersion = "%s returning LUMO_ERROR_EPARM: pointer NULL.\n";
inline constexpr const char* kVersionLength = "%s returning LUMO_ERROR_EPARM: ver len error.\n";
inline constexpr const char* kSnOverflow = "%s returning LUMO_ERROR_EPARM:   buffer overflow.\n";

// The payload inside a classified frame: at most the announced length, what the frame holds and the protocol
// maximum. Bytes outside read as zero.
class Payload {
 public:
  template <typename Base>
  explicit Payload(const Base& base)
      : data_(base.frame + kHeaderSize),
        size_(std::min<size_t>({base.payload_length, kMaxPayload,
                                base.frame_length > kFrameOverhead ? size_t{base.frame_length} - kFrameOverhead
                                                                   : size_t{0}})) {}

  size_t size() const { return size_; }

  // Copies up to `count` bytes from `offset` into dst, which the caller has zeroed.
  void copy(void* dst, size_t offset, size_t count) const {
    if (offset >= size_) return;
    std::memcpy(dst, data_ + offset, std::min(count, size_ - offset));
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A number, a byte word or a byte area: as many payload bytes as the member holds.
template <typename T>
void read(const Payload& p, size_t offset, T& member) {
  p.copy(&member, offset, sizeof member);
}

// A text of N - 1 payload bytes; the last byte stays zero.
template <size_t N>
void read(const Payload& p, size_t offset, char (&member)[N]) {
  p.copy(member, offset, N - 1);
}

// A text of `length` payload bytes, cut so that its terminator stays inside the member.
template <size_t N>
void read_text(const Payload& p, size_t offset, size_t length, char (&member)[N]) {
  p.copy(member, offset, std::min(length, N - 1));
}

// A version text followed by a 10- and an 8-character text, measured back from the end of the `length`
// payload bytes from `start` on; `gap` separator bytes stand before each of the two short texts. Lengths
// without room for one version character are refused.
template <size_t V, size_t D, size_t T>
int read_version(const Payload& p, size_t start, size_t length, size_t gap, char (&version)[V], char (&date)[D],
                 char (&time)[T], const char* export_name) {
  const size_t trailer = gap + (D - 1) + gap + (T - 1);
  if (length <= trailer) return fail(LUMO_ERROR_EPARM, kVersionLength, export_name);
  const size_t version_length = length - trailer;
  read_text(p, start, version_length, version);
  const size_t date_at = start + version_length + gap;
  read(p, date_at, date);
  read(p, date_at + (D - 1) + gap, time);
  return LUMO_OK;
}

// A serial number message: an id byte, then L - 1 serial bytes that must leave room for a terminating zero in
// their field. Returns the serial's length, or reports and returns LUMO_ERROR_EPARM (the id is read either way).
template <typename Byte, size_t N>
int read_serial_number(const Payload& p, size_t length, uint8_t& id, Byte (&serial)[N], const char* export_name) {
  read(p, 0, id);
  if (length == 0 || length - 1 >= N) return fail(LUMO_ERROR_EPARM, kSnOverflow, export_name);
  p.copy(serial, 1, length - 1);
  return static_cast<int>(length - 1);
}

// An IMU sample: byte 0 is its kind; kind 2 in a payload (length argument) of 38 bytes carries an index in
// byte 1. Returns the offset of the sample's values.
inline size_t read_sample_head(const Payload& p, uint16_t payload_length, uint8_t& kind, uint8_t& index) {
  constexpr uint8_t kIndexedKind = 2;
  constexpr uint16_t kIndexedLength = 38;
  read(p, 0, kind);
  if (kind != kIndexedKind || payload_length != kIndexedLength) return 1;
  read(p, 1, index);
  return 2;
}

// NULL checks, clearing and the base copy shared by every parser; `fill(record, payload, name)` reads the
// fields and gives the result.
template <typename Record, typename Base, typename Fill>
int parse(Record* out, const Base* base, const char* frame, const char* export_name, const char* null_text,
          Fill fill) {
  static_assert(offsetof(Record, base) == 0, "the base leads every record");
  if (!out || !base || !frame) return fail(LUMO_ERROR_EPARM, null_text, export_name);
  // `base` may be the record's own head: move it first, then clear the rest.
  std::memmove(&out->base, base, sizeof(Base));
  std::memset(reinterpret_cast<unsigned char*>(out) + sizeof(Base), 0, sizeof(Record) - sizeof(Base));
  return fill(*out, Payload(out->base), export_name);
}

// What a generated parser does to its record before it reads the fields: nothing, or write a type code
// into the record's message code (kKeepCode leaves class * 256 + id).
inline constexpr int kKeepCode = -1;

struct NoHook {
  template <typename Record>
  void operator()(Record&) const {}
};

template <int Code>
struct TypeCode {
  template <typename Record>
  void operator()(Record& r) const {
    if constexpr (Code != kKeepCode) r.base.msg_code = static_cast<uint16_t>(Code);
  }
};

}  // namespace lumo::framing

#define LUMO_FRAME_READ_U8(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_U16(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_U32(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_U64(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_F32(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_WORD32(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_WORD64(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_TEXT(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_RAW(member, offset) ::lumo::framing::read(p, offset, member);
#define LUMO_FRAME_READ_UNREAD(member, offset)
#define LUMO_FRAME_READ_FIELD(kind, name, offset, size) LUMO_FRAME_READ_##kind(r.name, offset)
#define LUMO_FRAME_CHECK_FIELD(kind, name, offset, size) \
  static_assert((offset) + (size) <= ::lumo::framing::kMaxPayload, "field outside the longest payload");

// Defines the exported parser `function` of a record whose fields come from the field list FIELDS:
//   int function(record* out, const base_type* base, const char* frame, uint16_t payload_length)
// The payload length argument is not read. HOOK, a NoHook or TypeCode object, runs before the fields are read.
#define LUMO_FRAME_DEFINE_PARSER(function, record, base_type, FIELDS, HOOK)                                 \
  FIELDS(LUMO_FRAME_CHECK_FIELD)                                                                              \
  LUMO_EXPORT int function(record* out, const base_type* base, const char* frame, uint16_t) {                \
    return ::lumo::framing::parse(out, base, frame, #function, ::lumo::framing::kNullPointer,                \
                                  [](record& r, const ::lumo::framing::Payload& p, const char*) {            \
                                    HOOK(r);                                                                 \
                                    FIELDS(LUMO_FRAME_READ_FIELD)                                            \
                                    (void)p;                                                                 \
                                    return LUMO_OK;                                                          \
                                  });                                                                        \
  }
