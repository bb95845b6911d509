// The MD5 message digest (RFC 1321), which a cyfm package keeps in front of its image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace md5 {

constexpr std::size_t kDigestSize = 16;
constexpr std::size_t kBlockSize = 64;

struct MD5_CTX {
  std::uint32_t state[4];
  std::uint32_t count[2];  // bits taken so far, low word first
  std::uint8_t buffer[kBlockSize];
};

void MD5Init(MD5_CTX& context);
void MD5Update(MD5_CTX& context, const std::uint8_t* input, std::size_t length);
// The 16 digest bytes in the order the RFC prints them; the context is cleared.
void MD5Final(std::uint8_t digest[kDigestSize], MD5_CTX& context);

// The digest of `length` bytes at `source` into `digest`: 0, or -1 when either is missing.
int ComputeHash(const std::uint8_t* source, std::uint8_t* digest, std::size_t length);

}  // namespace md5
