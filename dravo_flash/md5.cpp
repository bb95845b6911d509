#include "md5.h"

#include <cstring>

namespace md5 {

namespace {

constexpr std::uint32_t kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
constexpr std::size_t kLengthOffset = 56;  // where the bit count goes in the last block

// Per round: the shift of each of the four steps.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The sine table T[i] = floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

std::uint32_t rotate_left(std::uint32_t x, int n) { return x << n | x >> (32 - n); }

// Words to bytes, least significant byte first.
void MD5Encode(std::uint8_t* output, const std::uint32_t* input, std::size_t length) {
  for (std::size_t i = 0, j = 0; j < length; ++i, j += 4) {
    for (std::size_t k = 0; k < 4; ++k) output[j + k] = static_cast<std::uint8_t>(input[i] >> (8 * k));
  }
}

void MD5Decode(std::uint32_t* output, const std::uint8_t* input, std::size_t length) {
  for (std::size_t i = 0, j = 0; j < length; ++i, j += 4) {
    output[i] = static_cast<std::uint32_t>(input[j]) | static_cast<std::uint32_t>(input[j + 1]) << 8 |
                static_cast<std::uint32_t>(input[j + 2]) << 16 | static_cast<std::uint32_t>(input[j + 3]) << 24;
  }
}

void MD5Transform(std::uint32_t state[4], const std::uint8_t block[kBlockSize]) {
  std::uint32_t x[16];
  MD5Decode(x, block, kBlockSize);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    std::uint32_t f = 0;
    int word = 0;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        word = step;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        word = (5 * step + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        word = (3 * step + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        word = (7 * step) % 16;
        break;
    }
    const std::uint32_t next = b + rotate_left(a + f + x[word] + kSines[step], kShifts[round][step % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void MD5Init(MD5_CTX& context) {
  context.count[0] = context.count[1] = 0;
  std::memcpy(context.state, kInitialState, sizeof context.state);
}

void MD5Update(MD5_CTX& context, const std::uint8_t* input, std::size_t length) {
  std::size_t index = (context.count[0] >> 3) & (kBlockSize - 1);
  const std::uint64_t bits = static_cast<std::uint64_t>(length) << 3;
  const std::uint32_t low = context.count[0];
  context.count[0] += static_cast<std::uint32_t>(bits);
  context.count[1] += static_cast<std::uint32_t>(bits >> 32) + (context.count[0] < low ? 1 : 0);

  const std::size_t part = kBlockSize - index;
  std::size_t i = 0;
  if (length >= part) {
    std::memcpy(context.buffer + index, input, part);
    MD5Transform(context.state, context.buffer);
    for (i = part; i + kBlockSize - 1 < length; i += kBlockSize) MD5Transform(context.state, input + i);
    index = 0;
  }
  if (length > i) std::memcpy(context.buffer + index, input + i, length - i);
}

void MD5Final(std::uint8_t digest[kDigestSize], MD5_CTX& context) {
  static const std::uint8_t kPadding[kBlockSize] = {0x80};
  std::uint8_t bits[8];
  MD5Encode(bits, context.count, sizeof bits);
  const std::size_t index = (context.count[0] >> 3) & (kBlockSize - 1);
  const std::size_t padding = index < kLengthOffset ? kLengthOffset - index : kBlockSize + kLengthOffset - index;
  MD5Update(context, kPadding, padding);
  MD5Update(context, bits, sizeof bits);
  MD5Encode(digest, context.state, kDigestSize);
  std::memset(&context, 0, sizeof context);
}

int ComputeHash(const std::uint8_t* source, std::uint8_t* digest, std::size_t length) {
  if (source == nullptr || digest == nullptr) return -1;
  MD5_CTX context;
  MD5Init(context);
  MD5Update(context, source, length);
  MD5Final(digest, context);
  return 0;
}

}  // namespace md5
