#include "source_request.h"

namespace {

const char kSourceTableRecord[] =
    "STR;RTCM32;RTCM32;RTCM 3.2;1004(1),1005/1007(5),PBS(10);2;GPS;DEZED;CHN;31;121;1;1;VAVAV;None;B;N;0;;";

}  // namespace

QByteArray sourceRequest(const QString& password, const QString& mountPoint) {
  const QByteArray request = "SOURCE " + password.toUtf8() + " " + mountPoint.toUtf8() +
                             "\r\nSource-Agent: NTRIP DRAVO\r\nSTR: " + kSourceTableRecord + "\r\n\r\n";
  // The request ends at its first zero byte, as a C string would, and fits the buffer with its own.
  const int zero = request.indexOf('\0');
  return request.left(qMin(zero < 0 ? request.size() : zero, kSourceRequestBuffer - 1));
}

bool isSourceAccepted(const QByteArray& reply) {
  const int zero = reply.indexOf('\0');
  const QByteArray text = zero < 0 ? reply : reply.left(zero);
  return text.contains("HTTP/1.1 200 OK") || text.contains("ICY 200 OK");
}
