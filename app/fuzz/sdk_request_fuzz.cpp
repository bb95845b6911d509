// Any bytes as the request record (fields without their NUL included) and as the GGA sentence: the builders
// write within their buffers and report what they wrote.
#include <cstdlib>
#include <cstring>

#include "sdk_request.h"

namespace {
constexpr int kRequestBytes = 1024;
constexpr char kUnwritten = '\x5a';
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SdkAuthInfo info;
  if (size < sizeof info) return 0;
  std::memcpy(&info, data, sizeof info);
  // Mostly the known authorisation types, sometimes any.
  static const int32_t kTypes[] = {1001, 1002, 1004, 1005};
  if ((info.auth_type & 0x100) == 0) info.auth_type = kTypes[info.auth_type & 3];
  char request[kRequestBytes + 1];
  request[kRequestBytes] = kUnwritten;
  int32_t length = kRequestBytes;
  const int32_t result = constructAuthRequest(&info, request, &length);
  if (request[kRequestBytes] != kUnwritten || length != result) std::abort();
  if (result >= 0 && result < kRequestBytes && std::strlen(request) != static_cast<size_t>(result)) std::abort();

  const char* gga = reinterpret_cast<const char*>(data + sizeof info);
  const int ggaLength = static_cast<int>(size - sizeof info);
  char report[kSdkRtcmRequestBytes + 1];
  report[kSdkRtcmRequestBytes] = kUnwritten;
  int32_t reportLength = -7;
  const int32_t built = constructRtcmRequest(gga, ggaLength, report, &reportLength);
  if (report[kSdkRtcmRequestBytes] != kUnwritten) std::abort();
  if (built == 0 && (reportLength < 9 || reportLength > kSdkRtcmRequestBytes)) std::abort();
  if (built != 0 && (ggaLength < MAX_GGA_LEN || reportLength != -7)) std::abort();
  return 0;
}
