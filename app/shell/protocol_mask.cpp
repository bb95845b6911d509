#include "protocol_mask.h"

#include <QSettings>

#include "dv_global.h"

namespace {

struct ProtocolSwitch {
  const char* key;
  dv_global::Protocol bit;
};
constexpr ProtocolSwitch kSwitches[] = {
    {"Parse_RTCM", dv_global::RTCM3}, {"Parse_NMEA", dv_global::NMEA}, {"Parse_V", dv_global::RBX}};

}  // namespace

int readProtocolMask(const QSettings& settings, int mask) {
  for (const ProtocolSwitch& entry : kSwitches) {
    if (settings.value(QString::fromLatin1(entry.key), true).toBool()) {
      mask |= entry.bit;
    } else {
      mask &= ~entry.bit;
    }
  }
  return mask;
}
