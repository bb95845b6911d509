// Any data, key and IV of any length through the decrypting class in every key length and mode, and every
// padding removal: results never outgrow their input, and whole-block modes give whole blocks or nothing.
#include <cstdlib>

#include "qaesencryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 3;
  if (size < kHead) return 0;
  const int keyLength = data[0] % 4;  // 3 is outside the enumeration
  const int mode = (data[0] / 4) % 5;  // 4 is no mode
  const int padding = (data[0] / 20) % 4;
  const QByteArray rest(reinterpret_cast<const char*>(data + kHead), static_cast<int>(size - kHead));
  const QByteArray key = rest.left(data[1] % 40);
  const QByteArray iv = rest.mid(key.size(), data[2] % 20);
  const QByteArray cipherText = rest.mid(key.size() + iv.size());
  QAESEncryption cipher(static_cast<QAESEncryption::KeyLength>(keyLength),
                        static_cast<QAESEncryption::CipherMode>(mode));
  const QByteArray plain = cipher.decrypt(cipherText, key, iv);
  if (plain.size() > cipherText.size()) std::abort();
  if ((mode == QAESEncryption::Ecb || mode == QAESEncryption::Cbc) && plain.size() % 16 != 0) std::abort();
  const QByteArray stripped = QAESEncryption::stripPadding(rest, static_cast<QAESEncryption::PaddingKind>(padding));
  if (stripped.size() > rest.size() || !rest.startsWith(stripped)) std::abort();
  return 0;
}
