#include "qaesencryption.h"

#include <algorithm>
#include <cstring>

#include "aes_block.h"

namespace {

constexpr int kIvBytes = aes::kBlockBytes;
constexpr char kIsoMarker = '\x80';

int keyWordsOf(QAESEncryption::KeyLength length) {
  switch (length) {
    case QAESEncryption::Bits192:
      return 6;
    case QAESEncryption::Bits256:
      return aes::kMaxKeyWords;
    default:
      return aes::kMinKeyWords;
  }
}

uint8_t* bytesOf(QByteArray& array) { return reinterpret_cast<uint8_t*>(array.data()); }
const uint8_t* bytesOf(const QByteArray& array) { return reinterpret_cast<const uint8_t*>(array.constData()); }

void xorInto(uint8_t* target, const uint8_t* source, int count) {
  for (int i = 0; i < count; ++i) target[i] ^= source[i];
}

}  // namespace

QAESEncryption::QAESEncryption(KeyLength keyLength, CipherMode mode, PaddingKind padding)
    : mode(mode),
      paddingKind(padding),
      keyWords(keyWordsOf(keyLength)),
      rounds(aes::roundsFor(keyWords)) {}

QByteArray QAESEncryption::expandKey(const QByteArray& key) const {
  if (key.size() < keyBytes()) return QByteArray();
  QByteArray roundKeys(aes::roundKeyBytesFor(keyWords), Qt::Uninitialized);
  aes::expandKey(bytesOf(key), keyWords, bytesOf(roundKeys));
  return roundKeys;
}

QByteArray QAESEncryption::decrypt(const QByteArray& data, const QByteArray& key, const QByteArray& iv) {
  if (mode != Ecb && (iv.isNull() || iv.size() != kIvBytes)) return QByteArray();
  if (mode < Ecb || mode > Ofb) return QByteArray();
  if (key.size() < keyBytes() || data.isEmpty()) return QByteArray();
  if ((mode == Ecb || mode == Cbc) && data.size() % aes::kBlockBytes != 0) return QByteArray();
  // The schedule lives on the stack, made once for the whole of the data.
  uint8_t roundKeys[aes::kMaxRoundKeyBytes];
  aes::expandKey(bytesOf(key), keyWords, roundKeys);
  QByteArray plain(data.size(), Qt::Uninitialized);
  if (mode == Ecb || mode == Cbc) {
    decryptBlocks(bytesOf(data), bytesOf(plain), plain.size(), roundKeys, bytesOf(iv));
  } else {
    streamDecrypt(bytesOf(data), bytesOf(plain), plain.size(), roundKeys, bytesOf(iv));
  }
  return plain;
}

void QAESEncryption::decryptBlocks(const uint8_t* cipher, uint8_t* plain, int size, const uint8_t* roundKeys,
                                   const uint8_t* iv) const {
  uint8_t inverseKeys[aes::kMaxRoundKeyBytes];
  aes::inverseRoundKeys(roundKeys, rounds, inverseKeys);
  for (int offset = 0; offset < size; offset += aes::kBlockBytes) {
    aes::decryptBlock(cipher + offset, plain + offset, inverseKeys, rounds);
    if (mode == Cbc) xorInto(plain + offset, offset == 0 ? iv : cipher + offset - aes::kBlockBytes, aes::kBlockBytes);
  }
}

void QAESEncryption::streamDecrypt(const uint8_t* cipher, uint8_t* plain, int size, const uint8_t* roundKeys,
                                   const uint8_t* iv) const {
  uint8_t feedback[aes::kBlockBytes];
  std::memcpy(feedback, iv, aes::kBlockBytes);
  for (int offset = 0; offset < size; offset += aes::kBlockBytes) {
    aes::encryptBlock(feedback, feedback, roundKeys, rounds);
    const int count = std::min(aes::kBlockBytes, size - offset);
    for (int i = 0; i < count; ++i) plain[offset + i] = cipher[offset + i] ^ feedback[i];
    // CFB feeds the cipher text back; OFB keeps encrypting its own stream.
    if (mode == Cfb && count == aes::kBlockBytes) std::memcpy(feedback, cipher + offset, aes::kBlockBytes);
  }
}

QByteArray QAESEncryption::stripPadding(const QByteArray& data, PaddingKind kind) {
  QByteArray plain = data;
  if (plain.isEmpty()) return plain;
  switch (kind) {
    case ZeroBytes:
      while (!plain.isEmpty() && plain.back() == '\0') plain.chop(1);
      return plain;
    case Pkcs7: {
      const auto count = static_cast<signed char>(plain.back());
      if (count > 0 && count <= plain.size()) plain.chop(count);
      return plain;
    }
    case Iso7816: {
      const int marker = plain.lastIndexOf(kIsoMarker);
      return marker < 0 ? QByteArray() : plain.left(marker);
    }
  }
  return plain;
}
