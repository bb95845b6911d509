// The requests of a correction service that wants its credentials and position reports sealed: the mount request
// and the periodic GGA report, both carrying AES-128-CBC cipher text (PKCS#7 padded) as Base64. Plain functions
// on the caller's buffers and their own stack; no allocation, no state besides the sealing key and IV.
#pragma once

#include <cstdint>

constexpr int kSdkFieldBytes = 32;
// A GGA text handed to constructRtcmRequest must be shorter than this.
constexpr int MAX_GGA_LEN = 256;
// The longest GGA report: "$GPGGA," + 128 Base64 characters + CR LF.
constexpr int kSdkRtcmRequestBytes = 137;
constexpr int kSdkSealBytes = 16;

enum SdkLogLevel { SDK_LOG_DEBUG = 1, SDK_LOG_NOTICE = 2, SDK_LOG_WARNING = 3, SDK_LOG_ERROR = 4 };

struct SdkAuthInfo {
  char usr[kSdkFieldBytes];
  char pwd[kSdkFieldBytes];
  char device_id[kSdkFieldBytes];
  char mount_point[kSdkFieldBytes];
  int32_t auth_type;  // 1001, 1002, 1004 or 1005
  int32_t frequence;  // seconds between GGA reports
};

// Sets the key and IV both builders seal with; the program sets them once at start from its settings.
void sdk_set_sealing(const uint8_t key[kSdkSealBytes], const uint8_t iv[kSdkSealBytes]);

// Builds the mount request into `buf`, whose size `*len` gives on entry. Returns the request's whole length (also
// stored through `len`, also when the buffer cut it), or -1 for an unknown authorisation type.
int32_t constructAuthRequest(const SdkAuthInfo* info, char* buf, int32_t* len);
// Builds "$GPGGA,<Base64 of the sealed body>\r\n" from a GGA sentence into `out` (at least kSdkRtcmRequestBytes,
// not NUL-terminated). Returns 0 with the count in `*outLen`, or -1 (nothing written) for a sentence of
// MAX_GGA_LEN bytes or more.
int32_t constructRtcmRequest(const char* gga, int32_t ggaLen, char* out, int32_t* outLen);
// Standard Base64 with '=' padding and a NUL after it; returns the number of characters.
int base64_encode(const unsigned char* in, int len, char* out);
// Prints ERROR-level messages to standard output, preceded by the errno line when errno is set; returns 0.
int sdk_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
