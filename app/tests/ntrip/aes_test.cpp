// The program's own AES against the published examples of the standard and of the modes' recommendation, and
// against libcrypto on random keys, IVs and lengths.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "aes128.h"
#include "openssl_oracle.h"
#include "qaesencryption.h"
#include "sdk_request.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }
uint8_t* bytes(QByteArray& array) { return reinterpret_cast<uint8_t*>(array.data()); }

const QByteArray kFipsPlain = hex("00112233445566778899aabbccddeeff");
const QByteArray kNistKey128 = hex("2b7e151628aed2a6abf7158809cf4f3c");
const QByteArray kNistIv = hex("000102030405060708090a0b0c0d0e0f");
const QByteArray kNistPlain = hex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

TEST(Aes128Core, KeyExpansionAndCipherGiveTheStandardsExamples) {
  // The key expansion example: the last word of the schedule.
  QByteArray key = kNistKey128;
  uint8_t roundKeys[kAes128RoundKeyBytes];
  aes128_key_expansion(roundKeys, bytes(key));
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(roundKeys) + 160, 16).toHex(), "d014f9a8c9ee2589e13f0cc8b6630ca6");
  // The cipher example and the AES-128 example of the appendix.
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  for (const Case& c : {Case{"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
                             "3925841d02dc09fbdc118597196a0b32"},
                        Case{"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
                             "69c4e0d86a7b0430d8cdb78070b4c55a"}}) {
    QByteArray k = hex(c.key);
    QByteArray state = hex(c.plain);
    aes128_key_expansion(roundKeys, bytes(k));
    aes128_cipher(bytes(state), roundKeys);
    EXPECT_EQ(state.toHex(), c.cipher);
  }
}

TEST(QAESEncryptionTest, DecryptsThePublishedExamples) {
  struct Case {
    QAESEncryption::KeyLength length;
    QAESEncryption::CipherMode mode;
    QByteArray key;
    QByteArray iv;
    QByteArray cipher;
    QByteArray plain;
  };
  const QByteArray key192 = hex("000102030405060708090a0b0c0d0e0f1011121314151617");
  const QByteArray key256 = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Case cases[] = {
      {QAESEncryption::Bits128, QAESEncryption::Ecb, hex("000102030405060708090a0b0c0d0e0f"), {},
       hex("69c4e0d86a7b0430d8cdb78070b4c55a"), kFipsPlain},
      {QAESEncryption::Bits192, QAESEncryption::Ecb, key192, {}, hex("dda97ca4864cdfe06eaf70a0ec0d7191"), kFipsPlain},
      {QAESEncryption::Bits256, QAESEncryption::Ecb, key256, {}, hex("8ea2b7ca516745bfeafc49904b496089"), kFipsPlain},
      {QAESEncryption::Bits128, QAESEncryption::Cbc, kNistKey128, kNistIv,
       hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
           "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"),
       kNistPlain},
      {QAESEncryption::Bits256, QAESEncryption::Cfb,
       hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), kNistIv,
       hex("dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
           "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"),
       kNistPlain},
      {QAESEncryption::Bits128, QAESEncryption::Ofb, kNistKey128, kNistIv,
       hex("3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
           "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e"),
       kNistPlain},
  };
  for (const Case& c : cases) {
    QAESEncryption cipher(c.length, c.mode);
    EXPECT_EQ(cipher.decrypt(c.cipher, c.key, c.iv).toHex(), c.plain.toHex()) << c.length << " " << c.mode;
  }
}

TEST(QAESEncryptionTest, EdgeCasesOfIvDataKeyAndPadding) {
  const QByteArray iv16(16, '\x01');
  const QByteArray block(16, '\x33');
  struct Case {
    int mode;
    QByteArray data;
    QByteArray key;
    QByteArray iv;
    int expectedSize;
  };
  const Case decrypts[] = {
      {QAESEncryption::Cbc, block, kNistKey128, QByteArray(15, 'v'), 0},
      {QAESEncryption::Cfb, block, kNistKey128, QByteArray(17, 'v'), 0},
      {QAESEncryption::Ofb, block, kNistKey128, QByteArray(), 0},
      {QAESEncryption::Ecb, block, kNistKey128, QByteArray(3, 'v'), 16},  // ECB does not look at the IV
      {QAESEncryption::Cbc, QByteArray(), kNistKey128, iv16, 0},
      {QAESEncryption::Ecb, QByteArray(), kNistKey128, iv16, 0},
      {QAESEncryption::Cfb, QByteArray(20, 'd'), kNistKey128, iv16, 20},
      {QAESEncryption::Ofb, QByteArray(20, 'd'), kNistKey128, iv16, 20},
      {4, block, kNistKey128, iv16, 0},                                  // no such mode
      {QAESEncryption::Cbc, QByteArray(20, 'd'), kNistKey128, iv16, 0},   // not whole blocks
      {QAESEncryption::Ecb, QByteArray(17, 'd'), kNistKey128, iv16, 0},
      {QAESEncryption::Cbc, block, kNistKey128.left(15), iv16, 0},       // key too short
  };
  for (const Case& c : decrypts) {
    QAESEncryption cipher(QAESEncryption::Bits128, static_cast<QAESEncryption::CipherMode>(c.mode));
    EXPECT_EQ(cipher.decrypt(c.data, c.key, c.iv).size(), c.expectedSize) << c.mode << " " << c.data.size();
  }
  // A 20-byte key decrypts as its first 16 bytes.
  QAESEncryption cbc(QAESEncryption::Bits128, QAESEncryption::Cbc);
  EXPECT_EQ(cbc.decrypt(block, kNistKey128 + "abcd", iv16), cbc.decrypt(block, kNistKey128, iv16));

  struct Strip {
    QAESEncryption::PaddingKind kind;
    QByteArray data;
    QByteArray expected;
  };
  const Strip strips[] = {
      {QAESEncryption::Pkcs7, hex("6162630303"), hex("6162")},
      {QAESEncryption::Pkcs7, hex("61626300"), hex("61626300")},
      {QAESEncryption::Pkcs7, hex("616290"), hex("616290")},
      {QAESEncryption::Pkcs7, hex("616205"), hex("616205")},
      {QAESEncryption::Pkcs7, hex("616203"), QByteArray()},
      {QAESEncryption::Iso7816, hex("61800000"), hex("61")},
      {QAESEncryption::Iso7816, hex("616263"), QByteArray()},
      {QAESEncryption::ZeroBytes, hex("000000"), QByteArray()},
      {QAESEncryption::ZeroBytes, hex("61000062000000"), hex("61000062")},
      {QAESEncryption::Pkcs7, QByteArray(), QByteArray()},
      {static_cast<QAESEncryption::PaddingKind>(7), hex("610101"), hex("610101")},
  };
  for (const Strip& s : strips) {
    EXPECT_EQ(QAESEncryption::stripPadding(s.data, s.kind).toHex(), s.expected.toHex()) << s.data.toHex().constData();
  }
}

QByteArray randomBytes(QRandomGenerator& random, int count) {
  QByteArray out(count, '\0');
  for (char& b : out) b = static_cast<char>(random.bounded(256));
  return out;
}

TEST(AesAgainstLibcrypto, CoreAndClassAgreeOnRandomKeysIvsAndLengths) {
  QRandomGenerator random(58);
  const char* const modes[] = {"ECB", "CBC", "CFB", "OFB"};
  constexpr int kRounds = 3000;
  for (int round = 0; round < kRounds; ++round) {
    const int lengthKind = round % 3;
    const int keyBytes = 16 + 8 * lengthKind;
    const int mode = (round / 3) % 4;
    const QByteArray key = randomBytes(random, keyBytes);
    const QByteArray iv = randomBytes(random, 16);
    // ECB and CBC take whole blocks; the stream modes any length.
    const int blocks = 1 + static_cast<int>(random.bounded(8));
    const int size = mode < 2 ? 16 * blocks : static_cast<int>(random.bounded(1, 130));
    const QByteArray plain = randomBytes(random, size);
    const QByteArray sealed = ntrip_test::evpRun(true, modes[mode], plain, key, mode == 0 ? QByteArray() : iv, false);
    ASSERT_EQ(sealed.size(), size);
    QAESEncryption cipher(static_cast<QAESEncryption::KeyLength>(lengthKind),
                          static_cast<QAESEncryption::CipherMode>(mode));
    ASSERT_EQ(cipher.decrypt(sealed, key, iv), plain) << "round " << round;
    if (keyBytes == 16 && mode == 0) {
      QByteArray block = plain.left(16);
      QByteArray k = key;
      uint8_t roundKeys[kAes128RoundKeyBytes];
      aes128_key_expansion(roundKeys, reinterpret_cast<uint8_t*>(k.data()));
      aes128_cipher(reinterpret_cast<uint8_t*>(block.data()), roundKeys);
      ASSERT_EQ(block, sealed.left(16)) << "round " << round;
    }
  }
}

TEST(Base64Encode, GivesTheStandardsExamples) {
  const char* const cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                  {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                  {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    char out[16];
    const int length = base64_encode(reinterpret_cast<const unsigned char*>(c[0]), static_cast<int>(strlen(c[0])), out);
    EXPECT_STREQ(out, c[1]);
    EXPECT_EQ(length, static_cast<int>(strlen(c[1])));
  }
}

}  // namespace
