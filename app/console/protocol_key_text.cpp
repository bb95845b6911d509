#include "protocol_key_text.h"

#include <QMetaEnum>

#include "dv_global.h"

QString protocolKeyText(int protocol) {
  return QString::fromLatin1(QMetaEnum::fromType<dv_global::Protocol>().valueToKey(protocol));
}
