// The block cipher of the sealed cloud messages, for 128-, 192- and 256-bit keys: the key schedule and one block
// through the cipher or the inverse cipher, on buffers the caller owns. The state is 16 bytes in input order
// (byte 4 x column + row); the round-key table holds the schedule's words in order.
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
void encryptBlock(uint8_t* state, const uint8_t* roundKeys, int rounds);
void decryptBlock(uint8_t* state, const uint8_t* roundKeys, int rounds);

}  // namespace aes
