#include "modeinfo_hex.h"

namespace {

constexpr int kNotHex = -1;
constexpr int kBitsPerDigit = 4;

int hexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return kNotHex;
}

}  // namespace

QByteArray modeInfoHexBytes(const QString& text) {
  QByteArray digits;
  for (const QChar c : text) {
    const int value = hexDigitValue(c);
    if (value != kNotHex) digits.append(static_cast<char>(value));
  }
  QByteArray bytes((digits.size() + 1) / 2, '\0');
  int next = digits.size() - 1;
  for (int i = bytes.size() - 1; i >= 0; --i) {
    const int low = digits[next--];
    const int high = next >= 0 ? digits[next--] : 0;
    bytes[i] = static_cast<char>(high << kBitsPerDigit | low);
  }
  return bytes;
}
