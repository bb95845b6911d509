// Opens data sealed with AES under a 128-, 192- or 256-bit key in ECB, CBC, CFB (128-bit feedback) or OFB mode,
// and removes one of three paddings. Data that cannot be opened give an empty array. One object serves one
// thread at a time.
#pragma once

#include <QByteArray>
#include <QObject>

class QAESEncryption : public QObject {
  Q_OBJECT

 public:
  // Fixed underlying types: a value outside the list is a value of the type, and is handled.
  enum KeyLength : int { Bits128 = 0, Bits192 = 1, Bits256 = 2 };
  enum CipherMode : int { Ecb = 0, Cbc = 1, Cfb = 2, Ofb = 3 };
  enum PaddingKind : int { ZeroBytes = 0, Pkcs7 = 1, Iso7816 = 2 };

  // A key length outside the enumeration counts as 128 bits.
  QAESEncryption(KeyLength keyLength, CipherMode mode, PaddingKind padding = Pkcs7);

  // The plain bytes, padding still on. Empty when the mode needs an IV that is not 16 bytes, when the key is
  // shorter than the key length, or when ECB or CBC data are not whole blocks.
  QByteArray decrypt(const QByteArray& data, const QByteArray& key, const QByteArray& iv = QByteArray());
  static QByteArray stripPadding(const QByteArray& data, PaddingKind kind);
  // The round keys of the key's first 4 x Nk bytes; empty for a shorter key.
  QByteArray expandKey(const QByteArray& key) const;

  PaddingKind padding() const { return paddingKind; }

 private:
  int keyBytes() const { return 4 * keyWords; }
  // ECB and CBC over whole blocks, from `cipher` into `plain` (`size` bytes each).
  void decryptBlocks(const uint8_t* cipher, uint8_t* plain, int size, const uint8_t* roundKeys,
                     const uint8_t* iv) const;
  // CFB and OFB: the data XOR a key stream made by encrypting.
  void streamDecrypt(const uint8_t* cipher, uint8_t* plain, int size, const uint8_t* roundKeys,
                     const uint8_t* iv) const;

  const CipherMode mode;
  const PaddingKind paddingKind;
  const int keyWords;
  const int rounds;
};
