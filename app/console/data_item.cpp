#include "data_item.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {

void readInt(const QJsonObject& object, const char* key, int& field) {
  field = jsonIntOr(object.value(QLatin1String(key)), field);
}

QByteArray utf8OrEmpty(const QJsonValue& value) { return value.isString() ? value.toString().toUtf8() : QByteArray(); }

}  // namespace

int jsonIntOr(const QJsonValue& value, int fallback) {
  if (!value.isDouble()) return fallback;
  const double number = value.toDouble();
  if (std::isnan(number)) return fallback;
  if (number <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(number);
}

QJsonObject DataItem::toJson() const {
  return QJsonObject{
      {QStringLiteral("enable"), enable},
      {QStringLiteral("Description"), Description},
      {QStringLiteral("Delay"), Delay},
      {QStringLiteral("format"), format},
      {QStringLiteral("protocol"), protocol},
      {QStringLiteral("Suffix"), Suffix},
      {QStringLiteral("SendData"), QString::fromUtf8(SendData)},
      {QStringLiteral("CRCData"), QString::fromUtf8(CRCData)},
  };
}

bool DataItem::fromJson(const QJsonObject& object) {
  if (object.isEmpty()) return false;
  const QJsonValue enabled = object.value(QLatin1String("enable"));
  if (enabled.isBool()) enable = enabled.toBool();
  const QJsonValue description = object.value(QLatin1String("Description"));
  if (description.isString()) Description = description.toString();
  readInt(object, "Delay", Delay);
  readInt(object, "format", format);
  readInt(object, "protocol", protocol);
  Suffix = jsonIntOr(object.value(QLatin1String("Suffix")), kDefaultSuffix);
  SendData = utf8OrEmpty(object.value(QLatin1String("SendData")));
  CRCData = utf8OrEmpty(object.value(QLatin1String("CRCData")));
  return true;
}
