// AES-128 encryption on the caller's buffers, for sealing the correction service's requests. The caller chains
// the blocks and pads the text.
#pragma once

#include <cstdint>

constexpr int kAes128RoundKeyBytes = 176;
constexpr int kAes128KeyBytes = 16;

// Fills the 176-byte round-key table (the schedule's 44 words in order) from a 16-byte key.
void aes128_key_expansion(uint8_t* roundKeys, const uint8_t* key);
// Encrypts one 16-byte block in place.
void aes128_cipher(uint8_t* state, const uint8_t* roundKeys);
