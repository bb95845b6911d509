// The AG3335 and AG3352 downloads' own rules, without a module: the download list, the list file a -g name
// finds, port names, the DA checksum, the AG3335 erase length and packets, the AG3352 erase plan and frames.
#include "ag3335.h"
#include "ag3352.h"
#include "ag33xx.h"
#include "flash_support.h"
#include "nv_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ag33xx::list_entry;

struct download_list_case {
  const char* legend;
  std::string text;
  bool well_formed;
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  friend void PrintTo(const download_list_case& row, std::ostream* out) { *out << row.legend; }
};

std::string roms(int count) {
  std::string text;
  for (int index = 0; index < count; ++index) text += "- rom:\n  file: image" + std::to_string(index) + ".bin\n";
  return text;
}

const download_list_case kLists[] = {
    {"a package's list",
     "general:\n  platform: AG3335\nmain_region:\n  address_type: physical\n  rom_list:\n"
     "    - rom:\n      file: bootloader.bin\n      name: BootLoader\n      begin_address: 0x08000000\n"
     "    - rom:\n      file: gnss_config.bin\n      name: GnssConfig\n      begin_address: 0x081F0000\n",
     true,
     {{"bootloader.bin", 0x08000000}, {"gnss_config.bin", 0x081F0000}}},
    {"values without a blank, with trailing blanks and CR LF",
     "rom:\r\nfile:a.bin  \r\nbegin_address:0X0800A000 \t\r\n", true, {{"a.bin", 0x0800A000}}},
    {"an address without 0x", "rom:\nfile: a.bin\nbegin_address: 8001000\n", true, {{"a.bin", 0x08001000}}},
    {"the largest address", "rom:\nfile: a.bin\nbegin_address: 0xFFFFFFFF\n", true, {{"a.bin", 0xFFFFFFFF}}},
    {"twelve entries", roms(12), true, {}},
    {"thirteen entries", roms(13), false, {}},
    {"a path up", "rom:\nfile: ../a.bin\n", false, {}},
    {"a path down", "rom:\nfile: sub/a.bin\n", false, {}},
    {"a backslash", "rom:\nfile: sub\\a.bin\n", false, {}},
    {"the folder itself", "rom:\nfile: .\n", false, {}},
    {"an empty name", "rom:\nfile:   \n", false, {}},
    {"an entry without a file", "rom:\nbegin_address: 0x08000000\n", false, {}},
    {"a file before the first entry", "file: a.bin\nrom:\nfile: b.bin\n", false, {}},
    {"an address before the first entry", "begin_address: 0x08000000\nrom:\nfile: b.bin\n", false, {}},
    {"an address without digits", "rom:\nfile: a.bin\nbegin_address: 0x\n", false, {}},
    {"an address that is no number", "rom:\nfile: a.bin\nbegin_address: zz\n", false, {}},
    {"an address beyond 32 bits", "rom:\nfile: a.bin\nbegin_address: 0x100000000\n", false, {}},
    {"text after the address", "rom:\nfile: a.bin\nbegin_address: 0x0800 0000\n", false, {}},
};

class DownloadList : public ::testing::TestWithParam<download_list_case> {};

TEST_P(DownloadList, ReadsWhatAPackageHoldsAndNothingElse) {
  const download_list_case& row = GetParam();
  std::vector<list_entry> entries;
  ASSERT_EQ(ag33xx::parse_download_list(row.text, entries), row.well_formed) << row.legend;
  if (!row.well_formed || row.entries.empty()) return;
  ASSERT_EQ(entries.size(), row.entries.size()) << row.legend;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    EXPECT_EQ(entries[index].file, row.entries[index].first) << row.legend;
    EXPECT_EQ(entries[index].begin_address, row.entries[index].second) << row.legend;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, DownloadList, ::testing::ValuesIn(kLists));

struct list_file_case {
  const char* legend;
  std::vector<std::string> files;
  std::string found;
  friend void PrintTo(const list_file_case& row, std::ostream* out) { *out << row.legend; }
};

class ListFile : public ::testing::TestWithParam<list_file_case> {};

TEST_P(ListFile, ExactNameFirstThenTheFirstInNameOrder) {
  flash_test::scratch_folder folder;
  for (const std::string& name : GetParam().files) folder.write(name, {});
  std::string found;
  ASSERT_TRUE(ag33xx::find_list_file(folder.path(""), "flash_download.cfg", found));
  EXPECT_EQ(found, GetParam().found) << GetParam().legend;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ListFile,
    ::testing::Values(
        list_file_case{"a backup beside the list", {"flash_download.cfg.bak", "flash_download.cfg"}, "flash_download.cfg"},
        list_file_case{"only longer names", {"flash_download.cfg.zz", "flash_download.cfg.bak"}, "flash_download.cfg.bak"},
        list_file_case{"no list", {"other.cfg", "flash_download.cf"}, ""}));

struct device_name_case {
  std::string value;
  bool known;
  std::string device;
};

TEST(PortName, RewrittenIntoADevicePathNeverCut) {
  const std::string long_name = "ttyUSB" + std::string(34, '7');
  const device_name_case cases[] = {
      {"ttyUSB0", true, "/dev/ttyUSB0"}, {"USB0", true, "/dev/ttyUSB0"},      {"/dev/ttyS1", true, "/dev/ttyS1"},
      {"COM6", true, "COM6"},            {long_name, true, "/dev/" + long_name}, {"x1", false, ""},
      {"", false, ""},
  };
  for (const device_name_case& row : cases) {
    std::string device;
    EXPECT_EQ(ag33xx::rewrite_port(row.value, device), row.known) << row.value;
    if (row.known) {
      EXPECT_EQ(device, row.device) << row.value;
    }
  }
}

TEST(DaChecksum, LittleEndianWordsAndAnOddLastByteInTheLowHalf) {
  const std::pair<std::vector<std::uint8_t>, std::uint16_t> cases[] = {
      {{}, 0x0000},
      {{0x34, 0x12}, 0x1234},
      {{0x34, 0x12, 0x78, 0x56}, 0x1234 ^ 0x5678},
      {{0x34, 0x12, 0xAB}, 0x129F},
  };
  for (const auto& [bytes, checksum] : cases) {
    EXPECT_EQ(ag33xx::DA_compute_checksum(bytes.data(), bytes.size()), checksum) << bytes.size() << " bytes";
  }
}

struct format_case {
  const char* model;
  const char* directory;
  bool erase_type;
  std::uint32_t length;
};

TEST(Ag3335EraseLength, FollowsTheModelTheFolderAndDashT) {
  const format_case cases[] = {
      {"", "/fw/package", false, 0x3E0000},
      {"HX2TAA", "/fw/HX2TAA_V1", false, 0x400000},
      {"HX21TALNR11", "/fw/HX21TAL", false, 0x400000},
      {"HX2TBA", "/fw/HX22TA", false, 0x400000},
      {"HX2TBA", "/fw/HX2TBA_CSA", false, 0x3E0000},
      {"HX2TDA", "/fw/HX2TAA", false, 0x3E0000},
      {"HX2TAA", "/fw/package", false, 0x3E0000},
      {"HX2TAA", "/fw/HX2TAA", true, 0x3EF000},
      {"", "/fw/package", true, 0x3EF000},
  };
  for (const format_case& row : cases) {
    const std::uint32_t after_model = ag3335::model_format_length(row.model, ag33xx::kDefaultFormatLength);
    EXPECT_EQ(ag3335::erase_length(after_model, row.directory, row.erase_type), row.length)
        << row.model << " in " << row.directory << (row.erase_type ? " with -t" : "");
  }
}

TEST(Ag3335Packet, FilledUpWith0xFFAndFollowedByItsSum) {
  const std::pair<std::size_t, std::uint32_t> cases[] = {
      {ag3335::kPacketSize, ag3335::kPacketSize}, {1, 1 + 4095 * 0xFF}, {4095, 4095 + 0xFF}};
  for (const auto& [used, sum] : cases) {
    std::vector<std::uint8_t> packet(ag3335::kPacketSize + ag3335::kPacketSumSize, 0x01);
    EXPECT_EQ(ag3335::fill_packet(packet.data(), used), sum) << used;
    EXPECT_EQ(get_be32(packet.data() + ag3335::kPacketSize), sum) << used;
    EXPECT_EQ(std::count(packet.begin(), packet.begin() + ag3335::kPacketSize, 0xFF),
              static_cast<long>(ag3335::kPacketSize - used))
        << used;
  }
}

TEST(Ag3352ErasePlan, BlocksThenSectorsOverTheWholeRegion) {
  const std::vector<ag3352::erase_span> plan = ag3352::erase_plan();
  ASSERT_EQ(plan.size(), 39u);
  std::uint32_t next = 0x08000000;
  for (std::size_t index = 0; index < plan.size(); ++index) {
    EXPECT_EQ(plan[index].address, next) << index;
    EXPECT_EQ(plan[index].size, index < 31 ? 0x10000u : 0x1000u) << index;
    next += plan[index].size;
  }
  EXPECT_EQ(plan.back().address, 0x081F7000u);
  EXPECT_EQ(next, 0x08000000u + 0x1F8000u);
}

TEST(Ag3352Frame, LittleEndianWithACrcOnlyAfterParameters) {
  std::uint8_t frame[ag3352::kLargestFrame];
  ASSERT_EQ(ag3352::finish_frame(frame, 0x210E, 0), 6u);
  EXPECT_EQ(std::vector<std::uint8_t>(frame, frame + 6), (std::vector<std::uint8_t>{0x05, 0x5A, 0x02, 0x00, 0x0E, 0x21}));

  const std::vector<std::uint8_t> parameters = {0x00, 0x70, 0x1F, 0x08, 0x00, 0x10, 0x00, 0x00};
  std::copy(parameters.begin(), parameters.end(), frame + ag3352::kFrameHeaderSize);
  ASSERT_EQ(ag3352::finish_frame(frame, 0x2104, parameters.size()), 18u);
  // The erase of the last sector as zlib's CRC-32 closes it.
  EXPECT_EQ(std::vector<std::uint8_t>(frame, frame + 18),
            (std::vector<std::uint8_t>{0x05, 0x5A, 0x0E, 0x00, 0x04, 0x21, 0x00, 0x70, 0x1F, 0x08, 0x00, 0x10, 0x00, 0x00,
                                       0xAD, 0x2B, 0x23, 0x21}));
}

TEST(SelectedNames, TwelveAtMostEachCutTo63) {
  ::testing::internal::CaptureStdout();
  std::string text;
  for (int index = 1; index <= 13; ++index) text += "image" + std::to_string(index) + ".bin,";
  const auto names = ag33xx::parse_upgrade_list((text + ",," + std::string(70, 'n')).c_str());
  const auto long_name = ag33xx::parse_upgrade_list((std::string(70, 'n') + ",,b.bin").c_str());
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front(), "image1.bin");
  EXPECT_EQ(names.back(), "image12.bin");
  EXPECT_EQ(long_name, (std::vector<std::string>{std::string(63, 'n'), "b.bin"}));
}

}  // namespace
