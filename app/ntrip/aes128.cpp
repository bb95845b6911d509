#include "aes128.h"

#include "aes_block.h"

namespace {
constexpr int kAes128KeyWords = 4;
static_assert(aes::roundKeyBytesFor(kAes128KeyWords) == kAes128RoundKeyBytes, "AES-128 schedule size");
}  // namespace

void aes128_key_expansion(uint8_t* roundKeys, const uint8_t* key) { aes::expandKey(key, kAes128KeyWords, roundKeys); }

void aes128_cipher(uint8_t* state, const uint8_t* roundKeys) {
  aes::encryptBlock(state, state, roundKeys, aes::roundsFor(kAes128KeyWords));
}
