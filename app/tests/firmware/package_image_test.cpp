// The images the two package readers take from a list: only regular files inside the package folder, no longer
// than the flasher's path takes; anything else is left out with a warning line instead of being read for ever.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "firmware_limits.h"
#include "flash_download_config.h"
#include "hd_rom_list.h"

namespace {

QStringList warnings;

void keepWarning(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type == QtWarningMsg) warnings << text;
}

// The sizes of the images a reader offers for a list naming `file`, read with the package in `folder`.
using Reader = std::function<QList<int>(const QByteArray& file, const QString& folder)>;

QList<int> hdSizes(const QByteArray& file, const QString& folder) {
  QByteArray text = "image: 2\nrom_list:\nrom:\nfile: " + file + "\nname: N\nbegin_address: 0\n";
  QBuffer list(&text);
  list.open(QIODevice::ReadOnly);
  QList<int> sizes;
  for (const HdRomEntry& entry : readHdRomList(list, folder)) sizes << entry.data.size();
  return sizes;
}

QList<int> agSizes(const QByteArray& file, const QString& folder) {
  QByteArray text = "address_type: t\nrom:\nfile: " + file + "\nname: N\nbegin_address: 0\n";
  QBuffer list(&text);
  list.open(QIODevice::ReadOnly);
  QList<int> sizes;
  for (const FlashDownloadEntry& entry : readFlashDownloadConfig(list, folder + '/').entries) {
    sizes << entry.data.size();
  }
  return sizes;
}

constexpr int kGoodSize = 16;
const QString kOutside = QStringLiteral("Firmware file refused, not a regular file inside the package folder: ");
const QString kTooLarge = QStringLiteral("Firmware too large: ");

struct ImageCase {
  const char* legend;
  QByteArray file;
  QList<int> sizes;  // of the images offered
  QString warning;   // the beginning of the one warning line, or none
};

class PackageImageTest : public ::testing::Test {
 protected:
  // A package folder with a good image, one of exactly `limit` bytes and one a byte longer, a named pipe, and
  // links to a device and to a file beside the folder.
  QString package(std::size_t limit) {
    const QString folder = root.filePath(QStringLiteral("package"));
    const auto sized = [&](const char* name, qint64 size) {
      QFile file(folder + '/' + name);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << name;
    };
    EXPECT_TRUE(QDir().mkpath(folder));
    sized("good.bin", kGoodSize);
    sized("full.bin", static_cast<qint64>(limit));
    sized("big.bin", static_cast<qint64>(limit) + 1);
    sized("../outside.bin", kGoodSize);
    EXPECT_EQ(::mkfifo(qPrintable(folder + "/pipe.bin"), S_IRUSR | S_IWUSR), 0);
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + "/zero.bin"));
    EXPECT_TRUE(QFile::link(root.filePath(QStringLiteral("outside.bin")), folder + "/out.bin"));
    return folder;
  }
  void expectCases(const Reader& reader, const QString& folder, std::size_t limit,
                   std::initializer_list<ImageCase> extra) {
    QList<ImageCase> cases = {
        {"a good file", "good.bin", {kGoodSize}, {}},
        {"a file of the limit's length", "full.bin", {static_cast<int>(limit)}, {}},
        {"a file a byte longer", "big.bin", {}, kTooLarge},
        {"a named pipe", "pipe.bin", {}, kOutside},
        {"a link to a device", "zero.bin", {}, kOutside},
        {"a link out of the folder", "out.bin", {}, kOutside},
        {"a missing file keeps its row", "none.bin", {0}, {}},
    };
    for (const ImageCase& extraCase : extra) cases << extraCase;
    for (const ImageCase& row : cases) {
      SCOPED_TRACE(row.legend);
      warnings.clear();
      const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
      const QList<int> sizes = reader(row.file, folder);
      qInstallMessageHandler(previous);
      EXPECT_EQ(sizes, row.sizes);
      if (row.warning.isEmpty()) {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
      } else {
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().startsWith(row.warning)) << warnings.first().toStdString();
      }
    }
  }

  QTemporaryDir root;
};

TEST_F(PackageImageTest, TheHd8120ReaderTakesOnlyRegularFilesOfThePackageWithinThePackageBuffer) {
  const std::size_t limit = firmware_limits::kHdPackageCapacity;
  expectCases(hdSizes, package(limit), limit,
              {{"a path up", "../outside.bin", {}, kOutside},
               {"a path up to a device", "../../../../../../../../../../dev/zero", {}, kOutside}});
}

// Names with a folder are left out by the name rule already, without a line.
TEST_F(PackageImageTest, TheAg3xxxReaderTakesOnlyRegularFilesOfThePackageWithinTheFlash) {
  const std::size_t limit = firmware_limits::kAgFlashLength;
  expectCases(agSizes, package(limit), limit, {{"a path up", "../outside.bin", {}, {}}});
}

}  // namespace
