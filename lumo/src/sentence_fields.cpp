// Field splitting and typed field filling for the text-sentence parsers.
#include "sentence_fields.hpp"

#include "byte_copies.hpp"
#include "byte_vectors.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace lumo {
namespace {

// What a character means to the split: most only extend their field.
enum SplitChar : uint8_t { kInField = 0, kSeparator, kEnd };
constexpr std::array<uint8_t, 256> kSplitChars = [] {
  std::array<uint8_t, 256> table{};
  table[','] = kSeparator;
  for (const uint8_t c : {'*', '\r', '\n', '\0'}) table[c] = kEnd;
  return table;
}();

uint8_t split_char(char c) { return kSplitChars[static_cast<uint8_t>(c)]; }
bool ends_sentence(char c) { return split_char(c) == kEnd; }

constexpr int kDecimalBase = 10;
constexpr size_t kSafeDecimalDigits = 19;  // any 19 decimal digits fit in 64 bits

// A decimal integer of up to 19 digits after an optional '-' (signed types only), checked against T's range;
// longer texts are left to the library's reader.
template <typename T>
bool parse_decimal(const char* begin, const char* end, T& out) {
  static_assert(std::is_unsigned_v<T> || sizeof(T) < sizeof(int64_t), "the negated minimum fits in 64 bits");
  const bool negative = std::is_signed_v<T> && begin != end && *begin == '-';
  const char* digits = negative ? begin + 1 : begin;
  if (digits == end || static_cast<size_t>(end - digits) > kSafeDecimalDigits) {
    const auto result = std::from_chars(begin, end, out, kDecimalBase);
    return result.ec == std::errc() && result.ptr == end;
  }
  uint64_t magnitude = 0;
  for (const char* p = digits; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    magnitude = magnitude * kDecimalBase + digit;
  }
  using Wide = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
  const uint64_t limit = negative ? static_cast<uint64_t>(-static_cast<Wide>(std::numeric_limits<T>::min()))
                                  : static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (magnitude > limit) return false;
  out = negative ? static_cast<T>(-static_cast<Wide>(magnitude)) : static_cast<T>(magnitude);
  return true;
}

constexpr int kHexBase = 16;
constexpr size_t kSafeHexDigits = 15;  // any 15 hexadecimal digits fit in 64 bits
constexpr int8_t kNoHexDigit = -1;
constexpr std::array<int8_t, 256> kHexDigits = [] {
  std::array<int8_t, 256> table{};
  for (int8_t& digit : table) digit = kNoHexDigit;
  for (int i = 0; i < kDecimalBase; ++i) table['0' + i] = static_cast<int8_t>(i);
  for (int i = kDecimalBase; i < kHexBase; ++i) {
    table['a' + i - kDecimalBase] = static_cast<int8_t>(i);
    table['A' + i - kDecimalBase] = static_cast<int8_t>(i);
  }
  return table;
}();

// An unsigned hexadecimal integer of up to 15 digits, checked against T's range, without the library reader's
// call (a signal id is a single digit); longer texts, and signed types, are left to that reader.
template <typename T>
bool parse_hexadecimal(const char* begin, const char* end, T& out) {
  if (std::is_signed_v<T> || static_cast<size_t>(end - begin) > kSafeHexDigits) {
    const auto result = std::from_chars(begin, end, out, kHexBase);
    return result.ec == std::errc() && result.ptr == end;
  }
  uint64_t value = 0;
  for (const char* p = begin; p != end; ++p) {
    const int8_t digit = kHexDigits[static_cast<unsigned char>(*p)];
    if (digit == kNoHexDigit) return false;
    value = value * kHexBase + static_cast<uint64_t>(digit);
  }
  if (value > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
  out = static_cast<T>(value);
  return true;
}

// A plain decimal ("-12.345": an optional '-', digits with at most one '.') of at most 15 digits is an integer
// and a power of ten that doubles hold exactly; one division then rounds the quotient correctly, which is what
// the library reader gives. Other texts are left to it.
constexpr int kExactDecimalDigits = 15;  // any 15 digits stay below 2^53
constexpr std::array<double, kExactDecimalDigits + 1> kPowersOfTen = [] {
  std::array<double, kExactDecimalDigits + 1> p{};
  double v = 1.0;
  for (double& e : p) {
    e = v;
    v *= kDecimalBase;
  }
  return p;
}();

bool parse_plain_decimal(const char* begin, const char* end, double& out) {
  const bool negative = begin != end && *begin == '-';
  uint64_t mantissa = 0;
  int digits = 0;
  int fraction = -1;  // digits after the point; -1 before a point
  for (const char* p = negative ? begin + 1 : begin; p != end; ++p) {
    if (*p == '.') {
      if (fraction >= 0) return false;
      fraction = 0;
      continue;
    }
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9 || ++digits > kExactDecimalDigits) return false;
    mantissa = mantissa * kDecimalBase + digit;
    if (fraction >= 0) ++fraction;
  }
  if (digits == 0) return false;
  const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction < 0 ? 0 : fraction];
  out = negative ? -value : value;
  return true;
}

[[gnu::always_inline]] inline size_t copy_field(char* dst, size_t capacity, FieldText text) {
  if (!dst || capacity == 0) return 0;
  const size_t n = text.size < capacity - 1 ? text.size : capacity - 1;
  copy_run(dst, text.data, n);
  dst[n] = '\0';
  return n;
}

template <typename Field>
void set_raw(Field& field, FieldText text, int32_t type) {
  field.type = type;
  field.raw_len = static_cast<uint16_t>(copy_field(field.raw, sizeof(field.raw), text));
}

// Parses the whole text as an integer of type T in the given base.
template <typename T>
bool parse_integer(FieldText text, int base, T& out) {
  const char* begin = text.data;
  const char* end = text.data + text.size;
  if (begin != end && *begin == '+') ++begin;
  if (base == kHexBase && end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) begin += 2;
  if (begin == end) return false;
  if (std::is_unsigned_v<T> && *begin == '-') return false;
  T value{};
  if (base == kDecimalBase) {
    if (!parse_decimal(begin, end, value)) return false;
  } else if (!parse_hexadecimal(begin, end, value)) {
    return false;
  }
  out = value;
  return true;
}

template <typename Field, typename T>
void fill_integer(Field& field, FieldText text, int32_t type, int base) {
  set_raw(field, text, type);
  T value{};
  if (parse_integer(text, base, value)) {
    field.value = value;
    field.present = 1;
  }
}

}  // namespace

bool FieldText::equals(const char* text) const {
  const size_t length = std::strlen(text);
  return length == size && (size == 0 || std::memcmp(data, text, size) == 0);
}

bool FieldText::contains(const char* needle) const {
  const size_t length = std::strlen(needle);
  if (length == 0) return true;
  for (size_t i = 0; i + length <= size; ++i) {
    if (std::memcmp(data + i, needle, length) == 0) return true;
  }
  return false;
}

SentenceFields::SentenceFields(const char* text, size_t length) {
  if (!text) return;
  // Counted in a local: in the member, every span stored would make the compiler read the count back.
  size_t count = 0;
  size_t start = 0;
  size_t i = 0;
#if defined(LUMO_HAVE_BYTE_VECTORS)
  // 16 characters at a time: a bit per ',' and per end character, one step per separator. `fresh` marks the
  // characters not split yet; true, with i at the end character, once the sentence ends in the chunk.
  namespace bv = byte_vectors;
  const auto split_chunk = [&](size_t at, unsigned fresh) {
    const __m128i v = bv::load(text + at);
    const unsigned end_bits = bv::top_bits(bv::equals_any(v, '*', '\r', '\n', '\0')) & fresh;
    unsigned commas = bv::top_bits(bv::equals(v, ',')) & fresh;
    if (end_bits != 0) commas &= (end_bits & (0u - end_bits)) - 1;  // only those before the first end
    for (; commas != 0; commas &= commas - 1) {
      const size_t comma = at + static_cast<size_t>(__builtin_ctz(commas));
      if (count < kMaxFields) {
        fields_[count++] = Span{text + start, comma - start};
        start = comma + 1;
      }
    }
    if (end_bits == 0) return false;
    i = at + static_cast<size_t>(__builtin_ctz(end_bits));
    return true;
  };
  constexpr unsigned kAllLanes = (1u << bv::kBytes) - 1;
  bool ended = false;
  while (!ended && i + bv::kBytes <= length) {
    ended = split_chunk(i, kAllLanes);
    if (!ended) i += bv::kBytes;
  }
  // The rest in one more chunk that ends with the text, its first characters already split.
  if (!ended && i < length && length >= bv::kBytes) {
    const size_t at = length - bv::kBytes;
    if (!split_chunk(at, kAllLanes << (i - at))) i = length;
  }
#endif
  // Without a branch per separator, which no predictor guesses in short fields: the span up to here is written
  // every time (into the spare slot once the table is full) and kept only at a ','.
  for (; i < length; ++i) {
    const uint8_t c = split_char(text[i]);
    if (c == kEnd) break;
    fields_[count] = Span{text + start, i - start};
    const bool kept = c == kSeparator && count < kMaxFields;
    count += kept;
    start = kept ? i + 1 : start;
  }
  if (count < kMaxFields) fields_[count++] = Span{text + start, i - start};
  count_ = count;
}

FieldText first_field(const char* text, size_t length) {
  if (!text) return FieldText{};
  size_t i = 0;
  while (i < length && text[i] != ',' && !ends_sentence(text[i])) ++i;
  return FieldText{text, i};
}

size_t copy_text(char* dst, size_t capacity, FieldText text) { return copy_field(dst, capacity, text); }

void fill(LUMO_FIELD_CHAR_T& field, FieldText text) {
  set_raw(field, text, LUMO_TYPE_CHAR);
  if (!text.empty()) {
    field.value = text.data[0];
    field.present = 1;
  }
}

void fill(LUMO_FIELD_U8_T& field, FieldText text) { fill_integer<LUMO_FIELD_U8_T, uint8_t>(field, text, LUMO_TYPE_U8, 10); }
void fill(LUMO_FIELD_I8_T& field, FieldText text) { fill_integer<LUMO_FIELD_I8_T, int8_t>(field, text, LUMO_TYPE_I8, 10); }
void fill(LUMO_FIELD_U16_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_U16_T, uint16_t>(field, text, LUMO_TYPE_U16, 10);
}
void fill(LUMO_FIELD_I16_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_I16_T, int16_t>(field, text, LUMO_TYPE_I16, 10);
}
void fill(LUMO_FIELD_U32_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_U32_T, uint32_t>(field, text, LUMO_TYPE_U32, 10);
}
void fill(LUMO_FIELD_I32_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_I32_T, int32_t>(field, text, LUMO_TYPE_I32, 10);
}
void fill(LUMO_FIELD_U64_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_U64_T, uint64_t>(field, text, LUMO_TYPE_U64, 10);
}

void fill(LUMO_FIELD_DOUBLE_T& field, FieldText text) {
  set_raw(field, text, LUMO_TYPE_DOUBLE);
  const char* begin = text.data;
  const char* end = text.data + text.size;
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return;
  double value = 0.0;
  if (!parse_plain_decimal(begin, end, value)) {
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return;
  }
  field.value = value;
  field.present = 1;
}

void fill_hex(LUMO_FIELD_U8_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_U8_T, uint8_t>(field, text, LUMO_TYPE_U8, kHexBase);
}
void fill_hex(LUMO_FIELD_U16_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_U16_T, uint16_t>(field, text, LUMO_TYPE_U16, kHexBase);
}
void fill_hex(LUMO_FIELD_U32_T& field, FieldText text) {
  fill_integer<LUMO_FIELD_U32_T, uint32_t>(field, text, LUMO_TYPE_U32, kHexBase);
}

}  // namespace lumo
