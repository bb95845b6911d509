// The RTCM 3 encoder behind LUMO_gen_rtcm3: its entry, the bounded field writer every message encoder writes
// with, and the encoders of each message family.
//
// Conventions of every encoder:
// - It reads the caller's LUMO_RTCM_S, writes the payload into rtcm->buff from bit 24 on (bits 0-23 hold the
//   frame header) and sets rtcm->nbit to its end; it returns 1 when it wrote a message and 0 otherwise.
// - Layouts are X-macro tables in the row form of lumo_rtcm3.h, X(TYPE, name, bits, kind, scale, rule): the
//   tables of the RTCM 3 parsers where they exist, walked in the write direction, and the encoder's own tables
//   for the messages no parser reads. A table declares a record of one double per row (LUMO_ENCODE_MEMBER),
//   which the encoder fills in the row's units; LUMO_ENCODE_ROW writes it as near(value / scale).
// - near(x) is floor(x + 0.5) as a 64-bit integer: halves go up, also for negative values. NaN gives 0 and
//   values beyond +-2^62 (infinities included) give +-2^62, so no conversion is undefined.
// - Unsigned fields carry the low bits of their value; signed fields the sign bit of the value followed by its
//   low bits (LUMO_setbits); sign-magnitude fields a sign bit and the low bits of the magnitude.
// - A value of kAbsent (NaN) means "no data": the field takes the no-data code of its row (ABSENT_IF), or 0.
// - Every field write checks the bound: a message whose payload would pass 1023 bytes writes nothing further,
//   and its encoder returns 0. Nothing is written below bit 24 or past the 1200-byte buffer.
#pragma once

#include "lumo_rtk.h"

#include "rtcm3_field_reader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

// The encoder's entry: writes message `type` (sub-type `subtype` for 4076) of the record; sync says that more
// messages of the epoch follow. 1 with rtcm->nbit at the message's end, or 0 (unsupported number or sub-type,
// missing data, a payload over 1023 bytes) with no counter moved. The only caller is LUMO_gen_rtcm3.
int LUMO_encode_rtcm3(LUMO_RTCM_S* rtcm, int type, int subtype, int sync);

namespace lumo::encoder {

constexpr int kBitsPerByte = 8;
constexpr int kFrameHeaderBits = 24;  // preamble, six reserved bits, 10-bit length
constexpr int kPayloadEndBit = kFrameHeaderBits + LUMO_RTCM3_MAX_PAYLOAD * kBitsPerByte;
static_assert(kPayloadEndBit <= LUMO_RTCM_BUFFER * kBitsPerByte, "a whole payload fits the buffer");
constexpr int kMessageNumberBits = 12;
constexpr int kWordBits = 32;

constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
constexpr double kLightSpeed = 299792458.0;          // m/s
constexpr double kLightMillisecond = 299792.458;     // m
constexpr double kMoscowOffset = 10800.0;            // s: GLONASS time is UTC + 3 h
constexpr double kDaySeconds = 86400.0;
constexpr int kGlonassChannelOffset = 7;             // channel index = channel + 7

constexpr double kNearLimit = 0x1p62;

inline int64_t near(double x) {
  const double y = x + 0.5;
  if (!(y < kNearLimit)) return std::isnan(y) ? 0 : static_cast<int64_t>(kNearLimit);
  if (!(y > -kNearLimit)) return -static_cast<int64_t>(kNearLimit);
  // floor(y) without the library call: truncation, one less for a negative y with a fraction.
  const int64_t whole = static_cast<int64_t>(y);
  return static_cast<double>(whole) > y ? whole - 1 : whole;
}

// Writes fields MSB first from a bit position, never past kPayloadEndBit. Bits gather in a register and go to
// the buffer a byte at a time; the bits of a partly written first byte, and the rest of a partly written last
// byte, stay as they were. Built on a null buffer it only counts, so an encoder can measure a message before
// writing it. The buffer holds every field once the writer is gone.
class Writer {
 public:
  explicit Writer(uint8_t* buffer, int position = kFrameHeaderBits) : buffer_(buffer), position_(position) { load(); }
  ~Writer() { store(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  int position() const { return position_; }
  // False once a field did not fit; nothing after it was written.
  bool ok() const { return ok_; }

  // The low `bits` (1-64) of value.
  void unsigned_bits(int bits, uint64_t value) {
    if (bits > kWordBits) {
      unsigned_bits(bits - kWordBits, value >> kWordBits);
      bits = kWordBits;
    }
    if (reserve(bits)) put(bits, static_cast<uint32_t>(value));
  }

  // A field of 1-32 bits: the sign of value in the top bit, its low bits below (LUMO_setbits).
  void signed_bits(int bits, int64_t value) {
    const uint32_t top = uint32_t{1} << (bits - 1);
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(value));
    if (reserve(bits)) put(bits, value < 0 ? (low | top) : (low & ~top));
  }

  // A sign bit (1 negative) and the low bits - 1 bits of the magnitude.
  void sign_magnitude(int bits, int64_t value) {
    const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
    unsigned_bits(1, value < 0 ? 1 : 0);
    unsigned_bits(bits - 1, magnitude);
  }

  // One table row: nothing for a row read without advancing or of width 0 (a field this layout lacks).
  void write(double value, const rtcm3::FieldFormat& format) {
    if (format.peek || format.bits <= 0) return;
    const bool absent = std::isnan(value);
    if (format.kind == LUMO_BITS_TWOS_COMPLEMENT && format.bits > kWordBits) {
      return floor_38(absent ? 0.0 : value / format.scale);
    }
    const int64_t raw = absent ? (format.has_invalid ? format.invalid : 0) : near(value / format.scale);
    if (format.kind == LUMO_BITS_SIGN_MAGNITUDE) return sign_magnitude(format.bits, raw);
    if (format.kind == LUMO_BITS_TWOS_COMPLEMENT) return signed_bits(format.bits, raw);
    unsigned_bits(format.bits, static_cast<uint64_t>(raw));
  }

  // A text as a count byte and at most 31 characters of the (not necessarily terminated) 64-byte text.
  void text(const char (&text)[LUMO_STA_TEXT_SIZE]);

 private:
  static constexpr int kCoordinateBits = 38;
  static constexpr int kWordBytes = kWordBits / kBitsPerByte;

  bool reserve(int bits) {
    if (!ok_ || position_ + bits > kPayloadEndBit) {
      ok_ = false;
      return false;
    }
    return true;
  }
  void put(int bits, uint32_t value) {
    position_ += bits;
    if (!buffer_) return;
    register_ = (register_ << bits) | (value & ((uint64_t{1} << bits) - 1));
    pending_ += bits;
    if (pending_ >= kWordBits) {
      pending_ -= kWordBits;
      const uint32_t word = static_cast<uint32_t>(register_ >> pending_);
      for (int i = 0; i < kWordBytes; ++i) buffer_[next_byte_ + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
      next_byte_ += kWordBytes;
    }
  }
  // The register from the buffer at the position: the bits of its byte before the position.
  void load() {
    next_byte_ = position_ / kBitsPerByte;
    pending_ = position_ % kBitsPerByte;
    register_ = buffer_ && pending_ ? buffer_[next_byte_] >> (kBitsPerByte - pending_) : 0;
  }
  // The register's bits into the buffer: its whole bytes, then a partly written byte before the bits after it.
  void store() {
    if (!buffer_) return;
    for (; pending_ >= kBitsPerByte; pending_ -= kBitsPerByte) {
      buffer_[next_byte_++] = static_cast<uint8_t>(register_ >> (pending_ - kBitsPerByte));
    }
    if (!pending_) return;
    const int rest = kBitsPerByte - pending_;
    const uint8_t kept = static_cast<uint8_t>(buffer_[next_byte_] & ((1u << rest) - 1));
    buffer_[next_byte_] = static_cast<uint8_t>((register_ << rest) | kept);
    pending_ = 0;
  }
  // The 38-bit coordinate field: the value floored to a whole step (LUMO_Set_Bit_S_38); a value without a
  // 38-bit form (or NaN) goes out as 0, "not given".
  void floor_38(double steps);

  uint8_t* buffer_;
  int position_;
  bool ok_ = true;
  uint64_t register_ = 0;  // bits not yet stored, the last `pending_` (under 32 between fields) of them
  int pending_ = 0;
  int next_byte_ = 0;
};

// Values of a table's rows, and the writing of them, for the X-macro tables.
#define LUMO_ENCODE_MEMBER(type, name, bits, kind, scale, rule) double name = 0.0;
#define LUMO_ENCODE_ROW(type, name, bits, kind, scale, rule) \
  writer.write(value.name, LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

// The numbering of LUMO_satsys as a table by satellite number, made when the library loads: the encoder looks up
// every record of every message.
struct SatelliteNumbering {
  uint8_t sys[LUMO_MAXSAT + 1];
  uint8_t prn[LUMO_MAXSAT + 1];
};
extern const SatelliteNumbering kNumbering;

// The system bit of a valid satellite number (1-231) with its PRN; LUMO_SYS_NONE (and PRN 0) for any other.
inline int satellite_system(int sat, int* prn) {
  const bool valid = sat >= 1 && sat <= LUMO_MAXSAT;
  if (prn) *prn = valid ? kNumbering.prn[sat] : 0;
  return valid ? kNumbering.sys[sat] : LUMO_SYS_NONE;
}

// The GLONASS channel index (channel + 7, 0-13) of a satellite: from its slot's GLONASS ephemeris when that
// belongs to it, else from the channel table; -1 when neither knows it.
int glonass_channel_index(const LUMO_RTCM_S* rtcm, int sat);

// The seconds of day of a GPS time in GLONASS time (UTC + 3 h), with the seconds of week in the same scale.
double glonass_seconds_of_week(LUMO_TIME_S gps_time);

// The families, each called by LUMO_encode_rtcm3 with a number of its own.
int encode_legacy_observations(LUMO_RTCM_S* rtcm, int type, int sync);   // 1001-1004, 1009-1012
int encode_station(LUMO_RTCM_S* rtcm, int type);                          // 1005-1008, 1033, 1230
int encode_msm(LUMO_RTCM_S* rtcm, int type, int sync);                     // MSM1-7, 1071-1137
int encode_ephemeris(LUMO_RTCM_S* rtcm, int type);                        // 1019 ... 1046, 63
int encode_ssr(LUMO_RTCM_S* rtcm, int type, int subtype, int sync);       // RTCM and IGS SSR, 11-14, 4076

}  // namespace lumo::encoder
