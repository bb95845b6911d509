// NMEA 0183 sentence extractor: '$' address [',' data] '*' two hex digits CR LF, fed one byte at a time.
#include "lumo_nmea.h"

#include "byte_copies.hpp"
#include "byte_vectors.hpp"
#include "debug.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Address and data block are read alike: the kind is taken from the text once the sentence is complete.
enum State : uint8_t { kWaitDollar = 0, kBody, kChecksumHigh, kChecksumLow, kCr, kLf, kStopped };

constexpr char kPrvlPrefix[] = "PRVL";
constexpr char kPstmPrefix[] = "PSTM";
constexpr size_t kPrefixLength = 4;
constexpr size_t kStandardAddressLength = 5;  // talker and sentence type
constexpr size_t kLongAddress = kStandardAddressLength + 1;  // no kind tells longer addresses apart
constexpr size_t kUsualEndLength = 5;                         // "*hh" CR LF

// What a byte means inside the address or data block. Most are plain characters, taken on the shortest path.
enum BodyByte : uint8_t { kPlain = 0, kOther };
constexpr std::array<uint8_t, 256> kBodyBytes = [] {
  std::array<uint8_t, 256> table{};
  for (size_t c = 0x80; c < table.size(); ++c) table[c] = kOther;  // ignored
  for (const uint8_t c : {'$', '\r', '\n', '*'}) table[c] = kOther;  // a break, or the checksum's start
  return table;
}();

using lumo::kNmeaOverLength;
using lumo::kNullState;
constexpr const char* kBrokenOff = "%s returning LUMO_ERROR_ELOSS: NMEA sentence broken off.\n";
constexpr const char* kNoCrLf = "%s returning LUMO_ERROR_ELOSS: NMEA sentence without CR LF.\n";
using lumo::kBadChecksum;
constexpr const char* kExtract = "LUMO_NMEA_Extract";
constexpr const char* kExtractBytes = "LUMO_NMEA_Extract_Bytes";
constexpr char kZeroText[LUMO_NMEA_MAX_LENGTH] = {};

int classify(const LUMO_NMEA_StateMachine_T* s) {
  const char* address = s->text + 1;
  size_t length = 0;
  while (length < kLongAddress && address[length] != '\0' && address[length] != ',' && address[length] != '*') {
    ++length;
  }
  if (length >= kPrefixLength && std::memcmp(address, kPrvlPrefix, kPrefixLength) == 0) return LUMO_NMEA_KIND_PRVL;
  if (length >= kPrefixLength && std::memcmp(address, kPstmPrefix, kPrefixLength) == 0) return LUMO_NMEA_KIND_PSTM;
  return length == kStandardAddressLength ? LUMO_NMEA_KIND_STANDARD : LUMO_NMEA_KIND_OTHER;
}

// Stops the extractor until reset, reporting why.
int stop(LUMO_NMEA_StateMachine_T* s, int code, const char* format) {
  s->state = kStopped;
  return lumo::fail(code, format, kExtract);
}

// The sentence is complete: a result other than LUMO_OK says it ended without CR LF.
int complete(LUMO_NMEA_StateMachine_T* s, uint8_t byte, bool with_crlf) {
  s->done = 1;
  s->kind = classify(s);
  s->state = kStopped;
  if (with_crlf) return LUMO_OK;
  if (byte == '$') s->pending_dollar = 1;
  return lumo::fail(LUMO_ERROR_ELOSS, kNoCrLf, kExtract);
}

bool store(LUMO_NMEA_StateMachine_T* s, uint8_t byte) {
  if (s->length >= LUMO_NMEA_MAX_LENGTH) return false;
  s->text[s->length++] = static_cast<char>(byte);
  s->text[s->length] = '\0';
  return true;
}

int reset_state(LUMO_NMEA_StateMachine_T* s) {
  if (!s) return lumo::fail(LUMO_ERROR_EPARM, kNullState, "LUMO_Reset_NMEA_State");
  // Bounded for a state never set up. Copied from zeros rather than set: a short run's string instruction would
  // cost more than the run.
  lumo::copy_run(s->text, kZeroText, std::min<size_t>(s->length, LUMO_NMEA_MAX_LENGTH));
  s->length = 0;
  s->checksum = 0;
  s->received_checksum = 0;
  s->done = 0;
  s->kind = LUMO_NMEA_KIND_OTHER;
  s->state = kWaitDollar;
  if (s->pending_dollar) {
    s->pending_dollar = 0;
    store(s, '$');
    s->state = kBody;
  }
  return LUMO_OK;
}

// A character of the address or the data block.
int take_body(LUMO_NMEA_StateMachine_T* s, uint8_t byte) {
  if (!store(s, byte)) return stop(s, LUMO_ERROR_E2LEN, kNmeaOverLength);
  if (byte == '*') {
    s->state = kChecksumHigh;
  } else {
    s->checksum ^= byte;
  }
  return LUMO_OK;
}

int hex_digit_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int take_checksum_digit(LUMO_NMEA_StateMachine_T* s, uint8_t byte) {
  const bool high = s->state == kChecksumHigh;
  const int digit = hex_digit_value(byte);
  const int expected = high ? s->checksum >> 4 : s->checksum & 0x0F;
  if (digit != expected) return stop(s, LUMO_ERROR_ECHECKSUM, kBadChecksum);
  if (!store(s, byte)) return stop(s, LUMO_ERROR_E2LEN, kNmeaOverLength);
  s->received_checksum = static_cast<uint8_t>((s->received_checksum << 4) | digit);
  s->state = high ? kChecksumLow : kCr;
  return LUMO_OK;
}

// The end nearly every sentence has, '*', the two right checksum digits, CR and LF, taken in one step as feeding
// them one by one would; false, with nothing taken, for any other bytes or too little room.
bool take_usual_end(LUMO_NMEA_StateMachine_T* s, const uint8_t* data, size_t size) {
  if (size < kUsualEndLength || data[0] != '*' || s->length + kUsualEndLength > LUMO_NMEA_MAX_LENGTH) return false;
  if (hex_digit_value(data[1]) != s->checksum >> 4 || hex_digit_value(data[2]) != (s->checksum & 0x0F) ||
      data[3] != '\r' || data[4] != '\n') {
    return false;
  }
  std::memcpy(s->text + s->length, data, kUsualEndLength);
  s->length = static_cast<uint16_t>(s->length + kUsualEndLength);
  s->text[s->length] = '\0';
  s->received_checksum = s->checksum;
  complete(s, '\n', true);
  return true;
}

// Every byte but a plain one of the address or data block.
[[gnu::noinline]] int extract_other(LUMO_NMEA_StateMachine_T* s, uint8_t byte) {
  if (byte & 0x80u) return LUMO_OK;

  switch (s->state) {
    case kWaitDollar:
      if (byte == '$') {
        store(s, byte);
        s->state = kBody;
      }
      return LUMO_OK;
    case kCr:
      if (byte != '\r') return complete(s, byte, false);
      if (!store(s, byte)) return stop(s, LUMO_ERROR_E2LEN, kNmeaOverLength);
      s->state = kLf;
      return LUMO_OK;
    case kLf:
      if (byte != '\n') return complete(s, byte, false);
      if (!store(s, byte)) return stop(s, LUMO_ERROR_E2LEN, kNmeaOverLength);
      return complete(s, byte, true);
    case kStopped:
      return LUMO_OK;  // complete or failed: nothing more until reset
    default:
      break;
  }

  // Inside a sentence before its end: a '$', CR or LF here breaks it off.
  if (byte == '$' || byte == '\r' || byte == '\n') {
    if (byte == '$') s->pending_dollar = 1;
    return stop(s, LUMO_ERROR_ELOSS, kBrokenOff);
  }
  return s->state == kChecksumHigh || s->state == kChecksumLow ? take_checksum_digit(s, byte) : take_body(s, byte);
}

// Feeds one byte. Nearly every byte is a plain character of a sentence's body: stored and summed here, all else
// out of line.
inline int extract_one(LUMO_NMEA_StateMachine_T* s, uint8_t byte) {
  const uint16_t length = s->length;
  if (s->state == kBody && kBodyBytes[byte] == kPlain && length < LUMO_NMEA_MAX_LENGTH) {
    s->text[length] = static_cast<char>(byte);
    s->text[length + 1] = '\0';
    s->length = static_cast<uint16_t>(length + 1);
    s->checksum ^= byte;
    return LUMO_OK;
  }
  return extract_other(s, byte);
}

#if defined(LUMO_HAVE_BYTE_VECTORS)
namespace bv = lumo::byte_vectors;

// A bit per byte of the 16 that is no plain body text (the top bit marks the ignored bytes from 0x80 up).
inline unsigned other_bytes(__m128i v) {
  return bv::top_bits(_mm_or_si128(bv::equals_any(v, '$', '*', '\r', '\n'), v));
}

inline uint8_t xor_of_lanes(__m128i v) {
  v = _mm_xor_si128(v, _mm_srli_si128(v, 8));
  v = _mm_xor_si128(v, _mm_srli_si128(v, 4));
  v = _mm_xor_si128(v, _mm_srli_si128(v, 2));
  v = _mm_xor_si128(v, _mm_srli_si128(v, 1));
  return static_cast<uint8_t>(_mm_cvtsi128_si32(v));
}
#endif

// Takes the plain body characters at the front of data[0..size) in one run, up to the length limit, exactly as
// feeding them one by one would; returns how many it took. The text behind the new NUL stays untouched.
size_t take_body_run(LUMO_NMEA_StateMachine_T* s, const uint8_t* data, size_t size) {
  if (s->length >= LUMO_NMEA_MAX_LENGTH) return 0;  // the byte-wise path reports the overflow
  const size_t limit = std::min<size_t>(size, LUMO_NMEA_MAX_LENGTH - s->length);
  char* const out = s->text + s->length;
  uint8_t sum = s->checksum;
  size_t n = 0;
#if defined(LUMO_HAVE_BYTE_VECTORS)
  __m128i sums = _mm_setzero_si128();
  for (; n + bv::kBytes <= limit; n += bv::kBytes) {
    const __m128i v = bv::load(data + n);
    const unsigned others = other_bytes(v);
    if (others != 0) {  // the plain bytes before the first other one, without single steps
      const auto plain = static_cast<size_t>(__builtin_ctz(others));
      lumo::copy_short(out + n, reinterpret_cast<const char*>(data + n), plain);
      sums = _mm_xor_si128(sums, _mm_and_si128(v, bv::first_lanes(plain)));
      n += plain;
      break;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), v);  // within the text: n + 16 <= limit < capacity
    sums = _mm_xor_si128(sums, v);
  }
  sum ^= xor_of_lanes(sums);
#endif
  for (; n < limit && kBodyBytes[data[n]] == kPlain; ++n) {
    out[n] = static_cast<char>(data[n]);
    sum ^= data[n];
  }
  if (n == 0) return 0;
  out[n] = '\0';
  s->length = static_cast<uint16_t>(s->length + n);
  s->checksum = sum;
  return n;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Init_NMEA_State(LUMO_NMEA_StateMachine_T* state) {
  if (!state) return lumo::fail(LUMO_ERROR_EPARM, kNullState, "LUMO_Init_NMEA_State");
  std::memset(state, 0, sizeof(*state));
  return reset_state(state);
}

LUMO_EXPORT int LUMO_Reset_NMEA_State(LUMO_NMEA_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_NMEA_Extract(LUMO_NMEA_StateMachine_T* s, uint8_t byte) {
  if (!s) return lumo::fail(LUMO_ERROR_EPARM, kNullState, kExtract);
  return extract_one(s, byte);
}

LUMO_EXPORT int LUMO_NMEA_Extract_Bytes(LUMO_NMEA_StateMachine_T* s, const uint8_t* data, size_t size,
                                        size_t* taken) {
  if (taken) *taken = 0;
  if (!s) return lumo::fail(LUMO_ERROR_EPARM, kNullState, kExtractBytes);
  if (!data && size > 0) return lumo::fail(LUMO_ERROR_EPARM, lumo::kNullPointer, kExtractBytes);
  int result = LUMO_OK;
  size_t i = 0;
  while (i < size) {
    if (s->state == kWaitDollar && data[i] != '$') {  // every byte before a '$' is ignored
      const void* dollar = std::memchr(data + i, '$', size - i);
      i = dollar ? static_cast<size_t>(static_cast<const uint8_t*>(dollar) - data) : size;
      if (i == size) break;
    } else if (s->state == kBody) {
      i += take_body_run(s, data + i, size - i);
      if (i == size) break;
      if (take_usual_end(s, data + i, size - i)) {
        i += kUsualEndLength;
        break;
      }
    }
    result = extract_one(s, data[i++]);
    if (result != LUMO_OK || s->done) break;
  }
  if (taken) *taken = i;
  return result;
}

}  // extern "C"
