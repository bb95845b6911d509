// DRAVO2's download-list reader and the flasher's, over the same lists: every image the page offers is one the
// flasher takes by name, and an entry the flasher refuses is never offered.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>

#include <string>
#include <vector>

#include "ag33xx.h"
#include "flash_download_config.h"

namespace {

struct ListCase {
  const char* legend;
  QByteArray text;
  QStringList offered;  // the file names the page lists
  bool flasherTakesIt;
};

const QByteArray kHead = "general:\n  platform: AG3335\nmain_region:\n  address_type: physical\n  rom_list:\n";

QByteArray block(const char* file, const char* name, const char* address) {
  return QByteArray("    - rom:\n      file: ") + file + "\n      name: " + name + "\n      begin_address: " + address +
         "\n";
}

const ListCase kCases[] = {
    {"a package's list", kHead + block("bootloader.bin", "BootLoader", "0x08000000") +
                             block("gnss_config.bin", "GnssConfig", "0x081F0000"),
     {"bootloader.bin", "gnss_config.bin"}, true},
    {"CR LF line ends", QByteArray(kHead + block("a.bin", "A", "0x08000000")).replace("\n", "\r\n"), {"a.bin"}, true},
    {"no address type", "rom:\nfile: a.bin\nname: A\nbegin_address: 0x0\n", {}, true},
    {"a block missing its name", kHead + "- rom:\n  file: a.bin\n  begin_address: 0x0\n" + block("b.bin", "B", "0x10"),
     {"b.bin"}, true},
    // The third line read for the first block is the second block's "rom:".
    {"a block without a begin address", kHead + "- rom:\n  file: a.bin\n  name: A\n" + block("b.bin", "B", "0x10"),
     {}, true},
    {"a name with blanks inside", kHead + block("gnss fw.bin", "F", "0x0"), {"gnss fw.bin"}, true},
    {"a path up", kHead + block("../a.bin", "A", "0x0") + block("b.bin", "B", "0x10"), {"b.bin"}, false},
    {"a path down", kHead + block("sub/a.bin", "A", "0x0"), {}, false},
    {"a backslash", kHead + block("sub\\a.bin", "A", "0x0"), {}, false},
    {"the parent folder", kHead + block("..", "A", "0x0"), {}, false},
    {"a colon in the file name", kHead + block("a:b.bin", "A", "0x0") + block("b.bin", "B", "0x10"), {"b.bin"}, true},
    {"a comma in the file name", kHead + block("a,b.bin", "A", "0x0") + block("b.bin", "B", "0x10"), {"b.bin"}, true},
    {"a begin address that is not hexadecimal", kHead + block("a.bin", "A", "zz"), {"a.bin"}, false},
};

std::vector<std::string> flasherNames(const QByteArray& text, bool& accepted) {
  std::vector<ag33xx::list_entry> entries;
  accepted = ag33xx::parse_download_list(text.toStdString(), entries);
  std::vector<std::string> names;
  for (const ag33xx::list_entry& entry : entries) names.push_back(entry.file);
  return names;
}

TEST(DownloadListAgreement, ThePageOffersOnlyImagesTheFlasherTakesByName) {
  for (const ListCase& row : kCases) {
    SCOPED_TRACE(row.legend);
    QByteArray text = row.text;
    QBuffer list(&text);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QStringList offered;
    for (const FlashDownloadEntry& entry : readFlashDownloadConfig(list, QStringLiteral("/package/")).entries) {
      EXPECT_EQ(QFileInfo(entry.filePath).absolutePath(), "/package");
      offered << QFileInfo(entry.filePath).fileName();
    }
    EXPECT_EQ(offered, row.offered);
    bool accepted = false;
    const std::vector<std::string> taken = flasherNames(row.text, accepted);
    EXPECT_EQ(accepted, row.flasherTakesIt);
    if (!accepted) continue;
    // What the page would pass after "-f": every name is one of the flasher's, and each one whole.
    const std::vector<std::string> selection = ag33xx::parse_upgrade_list(offered.join(',').toStdString().c_str());
    ASSERT_EQ(selection.size(), static_cast<std::size_t>(offered.size()));
    for (const std::string& name : selection) {
      EXPECT_NE(std::find(taken.begin(), taken.end(), name), taken.end()) << name;
    }
  }
}

}  // namespace
