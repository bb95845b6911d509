#include "hd_rom_list.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "firmware_limits.h"
#include "flasher_files.h"

namespace {

const QByteArray kImageKey = "image:";
const QByteArray kRomListKey = "rom_list:";

// The line without every occurrence of `key`, trimmed.
QString valueOf(const QByteArray& line, const QByteArray& key) {
  return QString::fromUtf8(QByteArray(line).replace(key, "")).trimmed();
}

// A hexadecimal value with or without "0x"; 0 for text that is no number.
quint32 hexValue(const QByteArray& line, const QByteArray& key) {
  bool ok = false;
  const uint value = valueOf(line, key).toUInt(&ok, dv::kHexBase);
  return ok ? value : 0;
}

// A line that begins a block of its own, which a block missing a line must not swallow.
bool beginsABlock(const QByteArray& line) { return line.contains(dv::kRomEntryKey) || line.contains(kImageKey); }

}  // namespace

QList<HdRomEntry> readHdRomList(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  return readHdRomList(file, QFileInfo(path).absolutePath());
}

QList<HdRomEntry> readHdRomList(QIODevice& file, const QString& folder) {
  QList<HdRomEntry> entries;
  quint32 imageType = 0;
  bool inRomList = false;
  QByteArray held;  // a line read inside a block that begins the next one
  bool holding = false;
  const auto nextLine = [&] {
    if (!holding) return file.readLine();
    holding = false;
    return held;
  };
  while (holding || !file.atEnd()) {
    const QByteArray line = nextLine();
    if (line.contains(kImageKey)) {
      imageType = hexValue(line, kImageKey);
      if (file.atEnd()) break;
      if (file.readLine().contains(kRomListKey)) inRomList = true;
      continue;
    }
    if (!inRomList || !line.contains(dv::kRomEntryKey)) continue;
    HdRomEntry entry;
    entry.imageType = imageType;
    bool refused = false;
    for (const QByteArray* key : {&dv::kRomFileKey, &dv::kRomNameKey, &dv::kRomBeginAddressKey}) {
      if (file.atEnd()) break;
      const QByteArray field = file.readLine();
      if (beginsABlock(field)) {
        held = field;
        holding = true;
        break;
      }
      if (!field.contains(*key)) continue;
      if (key == &dv::kRomFileKey) {
        entry.filePath = folder + '/' + valueOf(field, dv::kRomFileKey);
        dv::PackageImage image = dv::readPackageImage(entry.filePath, folder, firmware_limits::kHdPackageCapacity);
        entry.data = std::move(image.data);
        refused = image.refused;
      } else if (key == &dv::kRomNameKey) {
        entry.name = valueOf(field, dv::kRomNameKey);
      } else {
        entry.beginAddress = hexValue(field, dv::kRomBeginAddressKey);
      }
    }
    // The flasher would be handed a file it cannot take.
    if (!refused) entries.append(entry);
  }
  return entries;
}
