// Any bytes as the cloud service's answers: the bootstrap answer yields only an https address with a host, and a
// device authorisation answer that passes holds every member, in sizes the request record takes.
#include <QUrl>
#include <cstdlib>

#include "cloud_answers.h"
#include "sdk_request.h"

namespace {

const QByteArray kKey = QByteArrayLiteral("e7f2d9a5c1b86034");
const QByteArray kIv = QByteArrayLiteral("8605173924608813");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const QString address = cloud::bootstrapAddress(body);
  if (!address.isEmpty()) {
    const QUrl url(address);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) std::abort();
  }
  const cloud::AuthAnswer answer = cloud::readDeviceAuth(body, kKey, kIv);
  if (answer.verdict != cloud::AuthAnswer::Success) return 0;
  if (answer.code != 200 || answer.openedBytes > answer.sealedBytes) std::abort();
  if (answer.caster.sdkType == cloud::kSealedRequests) {
    SdkAuthInfo record = {};
    cloud::fillRequestRecord(answer.caster, &record);
    for (const char* field : {record.usr, record.pwd, record.device_id, record.mount_point}) {
      if (field[kSdkFieldBytes - 1] != '\0') std::abort();
    }
  }
  return 0;
}
