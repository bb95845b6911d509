#include "sdk_request.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "aes128.h"

// Every message names the function and the line it comes from.
#define SDK_LOG(level, format, ...) sdk_log(level, "[%s-%d] ---- " format, __func__, __LINE__, ##__VA_ARGS__)

namespace {

constexpr int kBlockBytes = 16;
constexpr int kCredentialTextBytes = 64;
constexpr int kGgaBodyBytes = 96;
constexpr int kGgaBodyMaxChars = kGgaBodyBytes - 1;
constexpr int kGgaHeadChars = 7;  // "$GPGGA," or "$GNGGA,"
constexpr int kGgaTailChars = 2;  // CR LF
constexpr int kLogMessageBytes = 1024;

constexpr int base64Length(int bytes) { return 4 * ((bytes + 2) / 3); }
// A credential of 63 characters seals to 64 bytes, whose Base64 text has 88 characters.
constexpr int kCredentialBase64Bytes = base64Length(kCredentialTextBytes) + 1;
constexpr int kGgaBase64Bytes = 256;
constexpr int kGgaReportBytes = 256;
static_assert(base64Length(kGgaBodyBytes) + 1 <= kGgaBase64Bytes, "GGA Base64 buffer");
static_assert(kGgaHeadChars + base64Length(kGgaBodyBytes) + kGgaTailChars == kSdkRtcmRequestBytes, "report size");

const char kGgaReportHead[] = "$GPGGA,";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Sealing {
  uint8_t key[kSdkSealBytes];
  uint8_t iv[kSdkSealBytes];
};
Sealing sealing = {{'T', 'm', '4', 'K', 'q', '@', 'W', 'v', '8', 'x', 'L', 'r', '2', 'H', 'c', 'n'},
                   {'H', 'w', 'n', 'R', 'b', 'g', 'T', 'c', 'x', 'E', 'y', 'K', 'm', 'a', 'D', 'f'}};

// Pads `text` (its first NUL ends it) in place with PKCS#7 and encrypts it in CBC mode; `capacity` must leave
// room for a whole block of padding after the text. Returns the sealed length.
int seal(uint8_t* text, int capacity) {
  const int length = static_cast<int>(strnlen(reinterpret_cast<const char*>(text), static_cast<size_t>(capacity)));
  const int padding = kBlockBytes - length % kBlockBytes;
  const int sealed = std::min(length + padding, capacity);
  std::memset(text + length, padding, static_cast<size_t>(sealed - length));
  uint8_t roundKeys[kAes128RoundKeyBytes];
  aes128_key_expansion(roundKeys, sealing.key);
  const uint8_t* previous = sealing.iv;
  for (int offset = 0; offset < sealed; offset += kBlockBytes) {
    for (int i = 0; i < kBlockBytes; ++i) text[offset + i] ^= previous[i];
    aes128_cipher(text + offset, roundKeys);
    previous = text + offset;
  }
  return sealed;
}

const char* authTemplate(int32_t authType) {
  switch (authType) {
    case 1001:
      return "GET /%s HTTP/1.0\r\nUser-Agent: ZIDEVUV\r\nAccept: */*\r\nConnection: close\r\nEncryption-Type: "
             "1002\r\nFrequence:%d\r\nAuthorization: Basic %s\r\n\r\n";
    case 1002:
      return "GET /%s HTTP/1.0\r\nUser-Agent: ZIDEVUV\r\nAccept: */*\r\nConnection: close\r\nEncryption-Type: "
             "1002\r\nAuth-Type: 1002\r\nFrequence:%d\r\nAuthorization: Basic %s\r\n\r\n";
    case 1004:
      return "GET /%s HTTP/1.0\r\nUser-Agent: ZIDEVUV\r\nAccept: */*\r\nConnection: close\r\nEncryption-Type: "
             "1002\r\nAuth-Type: 1004\r\nFrequence:%d\r\nAuthorization: Basic %s\r\n\r\n";
    case 1005:
      return "GET /%s HTTP/1.0\r\nUser-Agent: ZIDEVUV\r\nAccept: */*\r\nConnection: close\r\nEncryption-Type: "
             "1002\r\nAuth-Type: 1005\r\nFrequence:%d\r\nAuthorization: Basic %s\r\n\r\n";
    default:
      return nullptr;
  }
}

// The credential text of an authorisation type, cut to 63 characters.
void formatCredential(const SdkAuthInfo& info, char* text) {
  // Fields of the record may lack their NUL: each is read to its size at most.
  const auto field = [](const char* value) { return static_cast<int>(strnlen(value, kSdkFieldBytes)); };
  if (info.auth_type == 1002) {
    std::snprintf(text, kCredentialTextBytes, "%.*s", field(info.device_id), info.device_id);
  } else if (info.auth_type == 1001) {
    std::snprintf(text, kCredentialTextBytes, "%.*s:%.*s", field(info.usr), info.usr, field(info.pwd), info.pwd);
  } else {
    std::snprintf(text, kCredentialTextBytes, "%.*s:%.*s:%.*s", field(info.usr), info.usr, field(info.pwd), info.pwd,
                  field(info.device_id), info.device_id);
  }
}

}  // namespace

void sdk_set_sealing(const uint8_t key[kSdkSealBytes], const uint8_t iv[kSdkSealBytes]) {
  std::memcpy(sealing.key, key, kSdkSealBytes);
  std::memcpy(sealing.iv, iv, kSdkSealBytes);
}

int base64_encode(const unsigned char* in, int len, char* out) {
  int written = 0;
  for (int i = 0; i < len; i += 3) {
    const int count = std::min(3, len - i);
    const uint32_t group = (static_cast<uint32_t>(in[i]) << 16) | (count > 1 ? static_cast<uint32_t>(in[i + 1]) << 8 : 0) |
                           (count > 2 ? in[i + 2] : 0);
    out[written++] = kBase64Alphabet[(group >> 18) & 0x3f];
    out[written++] = kBase64Alphabet[(group >> 12) & 0x3f];
    out[written++] = count > 1 ? kBase64Alphabet[(group >> 6) & 0x3f] : '=';
    out[written++] = count > 2 ? kBase64Alphabet[group & 0x3f] : '=';
  }
  out[written] = '\0';
  return written;
}

int sdk_log(int level, const char* format, ...) {
  if (level != SDK_LOG_ERROR) return 0;
  const int error = errno;
  char message[kLogMessageBytes];
  va_list values;
  va_start(values, format);
  std::vsnprintf(message, sizeof message, format, values);
  va_end(values);
  if (error != 0) std::printf("ERROR[%d]: %s\n", error, std::strerror(error));
  std::printf("[%s]: %s\n", "ERROR", message);
  std::fflush(stdout);
  return 0;
}

int32_t constructAuthRequest(const SdkAuthInfo* info, char* buf, int32_t* len) {
  SDK_LOG(SDK_LOG_DEBUG, "Auth-Type: %d\n", info->auth_type);
  SDK_LOG(SDK_LOG_DEBUG, "================ mode 1 ===============\n");
  const char* request = authTemplate(info->auth_type);
  if (request == nullptr) {
    SDK_LOG(SDK_LOG_DEBUG, "Auth-Type: %d,req_len1=%d,req_len2=%d\n", info->auth_type, 0, 0);
    *len = -1;
    return -1;
  }
  uint8_t credential[kCredentialTextBytes + 1] = {};
  formatCredential(*info, reinterpret_cast<char*>(credential));
  const int sealed = seal(credential, kCredentialTextBytes);
  char credentialBase64[kCredentialBase64Bytes] = {};
  const int base64 = base64_encode(credential, sealed, credentialBase64);
  const size_t size = *len > 0 ? static_cast<size_t>(*len) : 0;
  if (size > 0) std::memset(buf, 0, size);
  const int mountChars = static_cast<int>(strnlen(info->mount_point, kSdkFieldBytes));
  // The template's "%s" for the mount point takes the field to its size at most.
  char mountPoint[kSdkFieldBytes + 1] = {};
  std::memcpy(mountPoint, info->mount_point, static_cast<size_t>(mountChars));
  const int result = std::snprintf(size > 0 ? buf : nullptr, size, request, mountPoint, info->frequence,
                                   credentialBase64);
  SDK_LOG(SDK_LOG_DEBUG, "Auth-Type: %d,req_len1=%d,req_len2=%d\n", info->auth_type, sealed, base64);
  *len = result;
  return result;
}

int32_t constructRtcmRequest(const char* gga, int32_t ggaLen, char* out, int32_t* outLen) {
  if (ggaLen >= MAX_GGA_LEN) {
    SDK_LOG(SDK_LOG_ERROR, "gga_buf is bigger than MAX_GGA_LEN");
    return -1;
  }
  uint8_t body[kGgaBodyBytes + 1] = {};
  const int bodyChars = std::min(std::max(ggaLen - kGgaHeadChars - kGgaTailChars, 0), kGgaBodyMaxChars);
  if (bodyChars > 0) std::memcpy(body, gga + kGgaHeadChars, static_cast<size_t>(bodyChars));
  // A NUL inside the sentence ends the body, as it ends the text.
  const int sealed = seal(body, kGgaBodyBytes);
  char base64[kGgaBase64Bytes] = {};
  base64_encode(body, sealed, base64);
  char report[kGgaReportBytes] = {};
  const int reportChars = std::snprintf(report, sizeof report, "%s%s\r\n", kGgaReportHead, base64);
  std::memcpy(out, report, static_cast<size_t>(reportChars));
  *outLen = reportChars;
  return 0;
}
