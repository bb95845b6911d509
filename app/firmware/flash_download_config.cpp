#include "flash_download_config.h"
#include "firmware_limits.h"
#include "flasher_files.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

const QByteArray kAddressTypeKey = "address_type";
// The flasher splits its image names at "," and cuts them after 63 characters.
constexpr char kSelectionSeparator = ',';
constexpr int kLongestSelectableName = 63;

// The line's text after removing `key` and every ":", trimmed; false when the line lacks the key.
bool valueOf(const QByteArray& line, const QByteArray& key, QString& value) {
  if (!line.contains(key)) return false;
  value = QString::fromUtf8(QByteArray(line).replace(key, "").replace(':', "").trimmed());
  return true;
}

// A name the flasher finds in the list's own folder and can be asked for by name: not empty, not "." or "..",
// no folder separator, no ":" (which the flasher keeps and this reader removes), no "," and not longer than a
// selection name. The whole line without its key is looked at, as `valueOf` takes it, so that nothing before
// the key (a NUL, which would cut the name short) slips past.
bool selectableFileName(const QByteArray& line) {
  const QByteArray name = QByteArray(line).replace(dv::kRomFileKey, "").trimmed();
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
         !name.contains(':') && !name.contains('\0') && !name.contains(kSelectionSeparator) &&
         name.size() <= kLongestSelectableName;
}

qint32 hexAddress(const QByteArray& line) {
  QByteArray text = QByteArray(line).replace(dv::kRomBeginAddressKey, "").trimmed();
  if (text.startsWith("0x") || text.startsWith("0X")) text.remove(0, 2);
  bool ok = false;
  const qint32 address = text.toInt(&ok, dv::kHexBase);
  return ok && !text.startsWith('-') && !text.startsWith('+') ? address : 0;
}

}  // namespace

FlashDownloadConfig readFlashDownloadConfig(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  return readFlashDownloadConfig(file, QFileInfo(path).absolutePath() + '/');
}

FlashDownloadConfig readFlashDownloadConfig(QIODevice& list, const QString& folderPrefix) {
  FlashDownloadConfig config;
  bool typeFound = false;
  while (!typeFound && !list.atEnd()) {
    typeFound = valueOf(list.readLine(), kAddressTypeKey, config.addressType);
  }
  while (!list.atEnd()) {
    if (!list.readLine().contains(dv::kRomEntryKey)) continue;
    FlashDownloadEntry entry;
    QString file;
    const QByteArray fileLine = list.readLine();
    if (!valueOf(fileLine, dv::kRomFileKey, file) || !selectableFileName(fileLine)) continue;
    if (!valueOf(list.readLine(), dv::kRomNameKey, entry.name)) continue;
    const QByteArray addressLine = list.readLine();
    if (!addressLine.contains(dv::kRomBeginAddressKey)) continue;
    entry.beginAddress = hexAddress(addressLine);
    entry.filePath = folderPrefix + file;
    dv::PackageImage image = dv::readPackageImage(entry.filePath, folderPrefix, firmware_limits::kAgFlashLength);
    if (image.refused) continue;
    entry.data = std::move(image.data);
    config.entries.append(entry);
  }
  return config;
}
