#include "message_kind.h"

#include <cstring>
#include <limits>

#include "dv_global.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The fields of a sentence as [begin, end) ranges, without copying.
class Fields {
 public:
  explicit Fields(const QByteArray& text) : m_begin(text.constData()), m_end(text.constData() + text.size()) {
    for (const char* c = m_begin; c != m_end; ++c) m_count += *c == ',' ? 1 : 0;
  }
  int count() const { return m_count; }
  // Field `n`, which exists.
  std::pair<const char*, const char*> at(int n) const {
    const char* start = m_begin;
    for (int i = 0; i < n; ++i) start = static_cast<const char*>(std::memchr(start, ',', m_end - start)) + 1;
    const void* comma = std::memchr(start, ',', m_end - start);
    return {start, comma != nullptr ? static_cast<const char*>(comma) : m_end};
  }
  int number(int n) const {
    const auto [begin, end] = at(n);
    return decimalOrZero(begin, end);
  }
  // The number before the '*' of the last field when the field count is odd (an identifier follows the
  // standard fields); 0 otherwise, and when the field has no or several '*'.
  int trailingIdentifier() const {
    if (m_count % 2 == 0) return 0;
    const auto [begin, end] = at(m_count - 1);
    const void* star = std::memchr(begin, '*', end - begin);
    if (star == nullptr) return 0;
    const char* afterStar = static_cast<const char*>(star) + 1;
    if (std::memchr(afterStar, '*', end - afterStar) != nullptr) return 0;
    return decimalOrZero(begin, static_cast<const char*>(star));
  }

 private:
  const char* m_begin;
  const char* m_end;
  int m_count = 1;
};

}  // namespace

int decimalOrZero(const char* begin, const char* end) {
  while (begin != end && isBlank(*begin)) ++begin;
  while (begin != end && isBlank(end[-1])) --end;
  bool negative = false;
  if (begin != end && (*begin == '+' || *begin == '-')) negative = *begin++ == '-';
  if (begin == end) return 0;
  long long value = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; begin != end; ++begin) {
    if (*begin < '0' || *begin > '9') return 0;
    value = value * 10 + (*begin - '0');
    if (value > kLimit) return 0;
  }
  if (negative) value = -value;
  return value > std::numeric_limits<int>::max() ? 0 : static_cast<int>(value);
}

GsvKey gsvKey(const QByteArray& sentence) {
  const Fields fields(sentence);
  GsvKey key;
  if (fields.count() >= 2) key.total = fields.number(1);
  if (fields.count() >= 3) key.number = fields.number(2);
  key.signal = fields.trailingIdentifier();
  return key;
}

int gsaKey(const QByteArray& sentence) { return Fields(sentence).trailingIdentifier(); }

uint qHash(const MessageKindKey& key, uint seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, key.protocol);
  seed = combine(seed, key.address);
  seed = combine(seed, key.type);
  seed = combine(seed, key.fields.total);
  seed = combine(seed, key.fields.number);
  return combine(seed, key.fields.signal);
}

MessageKindKey messageKindKey(int protocol, const QString& type, const QByteArray& data) {
  MessageKindKey key;
  key.protocol = protocol;
  if (!(protocol & dv_global::NMEA)) {
    key.type = type;
    return key;
  }
  const int comma = data.indexOf(',');
  key.address = comma < 0 ? data : data.left(comma);
  if (key.address.contains("GSV")) {
    key.fields = gsvKey(data);
  } else if (key.address.contains("GSA")) {
    key.fields.total = gsaKey(data);
  }
  return key;
}
