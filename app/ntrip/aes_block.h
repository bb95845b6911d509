// The block cipher of the sealed cloud messages, for 128-, 192- and 256-bit keys: the key schedule and one block
// through the cipher or the inverse cipher, on buffers the caller owns. A block is 16 bytes in input order
// (byte 4 x column + row); the round-key table holds the schedule's words in order. Each round works on whole
// columns through tables built at compile time.
#pragma once

#include <cstdint>

namespace aes {

constexpr int kBlockBytes = 16;
constexpr int kBlockColumns = 4;
constexpr int kMinKeyWords = 4;
constexpr int kMaxKeyWords = 8;
constexpr int kMaxRounds = kMaxKeyWords + 6;
constexpr int kMaxRoundKeyBytes = kBlockBytes * (kMaxRounds + 1);

constexpr int roundsFor(int keyWords) { return keyWords + 6; }
constexpr int roundKeyBytesFor(int keyWords) { return kBlockBytes * (roundsFor(keyWords) + 1); }

// Writes roundKeyBytesFor(keyWords) bytes from a key of 4 x keyWords bytes.
void expandKey(const uint8_t* key, int keyWords, uint8_t* roundKeys);
// `in` and `out` may be the same block.
void encryptBlock(const uint8_t* in, uint8_t* out, const uint8_t* roundKeys, int rounds);
// The inverse cipher's round keys, made once per key from the schedule: taken in reverse order, the middle ones
// through InvMixColumns, so the inverse cipher runs its rounds in the cipher's form. Same size as the schedule.
void inverseRoundKeys(const uint8_t* roundKeys, int rounds, uint8_t* inverseKeys);
void decryptBlock(const uint8_t* in, uint8_t* out, const uint8_t* inverseKeys, int rounds);

}  // namespace aes
