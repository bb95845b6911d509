#include "serial_port_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <utility>

namespace {

// The product text sits on the USB device: the tty's device is the adapter's port or interface, one or two
// levels below it.
constexpr int kProductSearchLevels = 2;
constexpr qint64 kAttributeMaxBytes = 256;
// Serial-core lines report their UART type; 0 means no UART answered at that address.
const QString kUnknownPortType = QStringLiteral("0");

QString readAttribute(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kAttributeMaxBytes)).trimmed();
}

QString productText(const QString& deviceLink) {
  QDir dir(QFileInfo(deviceLink).canonicalFilePath());
  for (int level = 0; level <= kProductSearchLevels; ++level) {
    const QString product = readAttribute(dir.filePath(QStringLiteral("product")));
    if (!product.isEmpty()) return product;
    if (!dir.cdUp()) break;
  }
  return {};
}

// Device name ("ttyUSB0") to the name of its stable link ("usb-Maker_Product_1234-if00-port0").
QHash<QString, QString> stableNames(const QString& devRoot) {
  QHash<QString, QString> names;
  const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
  for (const QFileInfo& link : byId.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (link.isSymLink()) names.insert(QFileInfo(link.symLinkTarget()).fileName(), link.fileName());
  }
  return names;
}

// "/dev/ttyUSB10" -> ("/dev/ttyUSB", 10), so that ports of one kind follow their numbers.
std::pair<QString, qulonglong> kindAndNumber(const QString& name) {
  int digits = name.size();
  while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
  return {name.left(digits), name.mid(digits).toULongLong()};
}

}  // namespace

SerialPortList listSerialPorts(const QString& sysClassTty, const QString& devRoot) {
  const QHash<QString, QString> stable = stableNames(devRoot);
  SerialPortList ports;
  const QDir ttys(sysClassTty);
  for (const QString& name : ttys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QString entry = ttys.filePath(name);
    const QString deviceLink = entry + QStringLiteral("/device");
    if (!QFileInfo::exists(deviceLink)) continue;
    if (readAttribute(entry + QStringLiteral("/type")) == kUnknownPortType) continue;
    QString description = productText(deviceLink);
    if (description.isEmpty()) description = stable.value(name);
    ports.append({devRoot + QLatin1Char('/') + name, description});
  }
  std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
    return kindAndNumber(a.name) < kindAndNumber(b.name);
  });
  return ports;
}

SerialPortList extraSerialPorts() {
  SerialPortList ports;
  for (const QString& path : qEnvironmentVariable(kExtraPortsVariable).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    const QString trimmed = path.trimmed();
    if (!trimmed.isEmpty()) ports.append({trimmed, QString::fromLatin1(kExtraPortDescription)});
  }
  return ports;
}

SerialPortList availableSerialPorts() { return listSerialPorts() + extraSerialPorts(); }
