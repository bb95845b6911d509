// The sealed requests byte for byte, their sealed parts opened with libcrypto, and what the printer writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "openssl_oracle.h"
#include "sdk_request.h"

namespace {

const QByteArray kKey = QByteArrayLiteral("Tm4Kq@Wv8xLr2Hcn");
const QByteArray kIv = QByteArrayLiteral("HwnRbgTcxEyKmaDf");
const QByteArray kGga = QByteArrayLiteral("$GNGGA,101010.00,3149.29,N,11706.91,E,1,12,0.8,90.1,M,0.0,M,,*5F\r\n");

SdkAuthInfo record(int authType, const char* usr, const char* pwd, const char* device) {
  SdkAuthInfo info = {};
  qstrncpy(info.usr, usr, sizeof info.usr);
  qstrncpy(info.pwd, pwd, sizeof info.pwd);
  qstrncpy(info.device_id, device, sizeof info.device_id);
  qstrncpy(info.mount_point, "RTCM32", sizeof info.mount_point);
  info.auth_type = authType;
  info.frequence = 5;
  return info;
}

QByteArray basicCredential(const QByteArray& request) {
  const int start = request.indexOf("Authorization: Basic ") + 21;
  return request.mid(start, request.indexOf("\r\n", start) - start);
}

TEST(SdkRequest, MountRequestsFollowTheirTemplatesAndSealTheCredential) {
  struct Case {
    int authType;
    const char* usr;
    const char* device;
    QByteArray authLine;
    QByteArray credential;
    int base64Chars;
  };
  const Case cases[] = {
      {1001, "user01", "0123456789abcdef", "", "user01:pw", 24},
      {1002, "user01", "0123456789abcdef", "Auth-Type: 1002\r\n", "0123456789abcdef", 44},
      {1002, "user01", "", "Auth-Type: 1002\r\n", "", 24},
      {1004, "user01", "dev", "Auth-Type: 1004\r\n", "user01:pw:dev", 24},
      {1005, "user01", "dev", "Auth-Type: 1005\r\n", "user01:pw:dev", 24},
      // Credentials of 32 characters and more seal to 48 and 64 bytes: their Base64 text comes whole.
      {1001, "abcdefghijklmnopqrstuvwxyz01234", "d", "", "abcdefghijklmnopqrstuvwxyz01234:pw", 64},
      {1004, "abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz01234", "Auth-Type: 1004\r\n",
       "abcdefghijklmnopqrstuvwxyz01234:pw:abcdefghijklmnopqrstuvwxyz01", 88},
  };
  for (const Case& c : cases) {
    const SdkAuthInfo info = record(c.authType, c.usr, "pw", c.device);
    char buffer[1024];
    std::memset(buffer, 'x', sizeof buffer);
    int32_t length = sizeof buffer;
    const int32_t result = constructAuthRequest(&info, buffer, &length);
    const QByteArray request(buffer, result);
    const QByteArray credential = basicCredential(request);
    EXPECT_EQ(credential.size(), c.base64Chars) << c.authType;
    EXPECT_EQ(request, "GET /RTCM32 HTTP/1.0\r\nUser-Agent: ZIDEVUV\r\nAccept: */*\r\nConnection: close\r\n"
                       "Encryption-Type: 1002\r\n" + c.authLine + "Frequence:5\r\nAuthorization: Basic " + credential +
                           "\r\n\r\n");
    EXPECT_EQ(length, result);
    EXPECT_EQ(buffer[result], '\0');
    EXPECT_EQ(ntrip_test::openCbc(QByteArray::fromBase64(credential), kKey, kIv), c.credential) << c.authType;
  }
}

TEST(SdkRequest, RefusalsLeaveTheBuffersAsTheyWere) {
  // An unknown authorisation type.
  const SdkAuthInfo info = record(1003, "u", "p", "d");
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  int32_t length = sizeof buffer;
  EXPECT_EQ(constructAuthRequest(&info, buffer, &length), -1);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(QByteArray(buffer, sizeof buffer), QByteArray(sizeof buffer, 'x'));
  // A request longer than the buffer is cut, with its NUL; the result is the whole length.
  const SdkAuthInfo good = record(1002, "u", "p", "device");
  char small[40];
  int32_t smallLength = sizeof small;
  const int32_t whole = constructAuthRequest(&good, small, &smallLength);
  EXPECT_GT(whole, 40);
  EXPECT_EQ(smallLength, whole);
  EXPECT_EQ(qstrlen(small), 39u);
}

TEST(SdkRequest, GgaReportsSealTheSentenceBody) {
  struct Case {
    QByteArray gga;
    QByteArray body;
  };
  const QByteArray longest = "$GNGGA," + QByteArray(246, '7') + "\r\n";  // 255 bytes
  const Case cases[] = {
      {kGga, kGga.mid(7, kGga.size() - 9)},
      {longest, QByteArray(95, '7')},
      {"$GPGGA\r\n", ""},
  };
  for (const Case& c : cases) {
    char out[kSdkRtcmRequestBytes + 8];
    std::memset(out, 'x', sizeof out);
    int32_t length = 0;
    ASSERT_EQ(constructRtcmRequest(c.gga.constData(), c.gga.size(), out, &length), 0);
    const QByteArray report(out, length);
    ASSERT_TRUE(report.startsWith("$GPGGA,") && report.endsWith("\r\n"));
    const QByteArray base64 = report.mid(7, report.size() - 9);
    EXPECT_EQ(length, base64.size() + 9);
    EXPECT_EQ(out[length], 'x');  // no NUL after the report
    EXPECT_EQ(ntrip_test::openCbc(QByteArray::fromBase64(base64), kKey, kIv), c.body);
  }
  EXPECT_LE(sizeof "$GPGGA," - 1 + 128 + 2, static_cast<size_t>(kSdkRtcmRequestBytes));
}

// What the printer writes to standard output during `action`.
template <typename Action>
QByteArray capturedStdout(Action action) {
  QTemporaryFile capture;
  EXPECT_TRUE(capture.open());
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(capture.handle(), STDOUT_FILENO);
  action();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  capture.seek(0);
  return capture.readAll();
}

TEST(SdkLog, PrintsErrorsOnlyWithTheErrnoLineWhenSet) {
  struct Case {
    int level;
    int error;
    QByteArray printed;
  };
  const Case cases[] = {
      {SDK_LOG_DEBUG, 0, ""},
      {SDK_LOG_NOTICE, 0, ""},
      {SDK_LOG_WARNING, ENOENT, ""},
      {5, 0, ""},
      {SDK_LOG_ERROR, 0, "[ERROR]: message 7\n"},
      {SDK_LOG_ERROR, ENOENT, "ERROR[" + QByteArray::number(ENOENT) + "]: " + QByteArray(std::strerror(ENOENT)) +
                                  "\n[ERROR]: message 7\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capturedStdout([&] {
                errno = c.error;
                EXPECT_EQ(sdk_log(c.level, "message %d", 7), 0);
              }),
              c.printed)
        << c.level;
  }
  // A sentence of 256 bytes is refused with one line naming the builder.
  const QByteArray tooLong(MAX_GGA_LEN, 'g');
  char out[kSdkRtcmRequestBytes];
  int32_t length = 99;
  const QByteArray printed = capturedStdout([&] {
    errno = 0;
    EXPECT_EQ(constructRtcmRequest(tooLong.constData(), tooLong.size(), out, &length), -1);
  });
  EXPECT_TRUE(printed.startsWith("[ERROR]: [constructRtcmRequest-")) << printed.constData();
  EXPECT_TRUE(printed.endsWith("] ---- gga_buf is bigger than MAX_GGA_LEN\n"));
  EXPECT_EQ(printed.count('\n'), 1);
  EXPECT_EQ(length, 99);
}

}  // namespace
