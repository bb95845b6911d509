// Paths: wild cards, compressed files and their guard, standard input, the station name from the file name,
// and files that give nothing.
#include "rinex_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace rinex_test;

namespace {

void expect_same_records(const rinex_test::Records& a, const rinex_test::Records& b) {
  ASSERT_EQ(a.obs.n, b.obs.n);
  for (int i = 0; i < a.obs.n; ++i) EXPECT_TRUE(same_record(a.obs.data[i], b.obs.data[i])) << i;
  EXPECT_STREQ(a.sta.name, b.sta.name);
}

int run(const std::string& command) { return std::system(command.c_str()); }

TEST(RinexFile, CompressedCopiesReadTheSameAndLeaveNothingBehind) {
  auto plain = make_records();
  ASSERT_EQ(plain->read(data_path("rinex/mixed303.23o")), 1);
  TempDir dir;
  write_file(dir.file("a.23o"), read_file(data_path("rinex/mixed303.23o")));
  // An archive holds the file of its own name.
  ASSERT_EQ(run("cd '" + dir.path() +
                "' && cp a.23o b.23o && tar -cf b.23o.tar b.23o && rm b.23o && "
                "gzip b.23o.tar && gzip a.23o"),
            0);
  const auto before = dir.names();
  ASSERT_EQ(before, (std::vector<std::string>{"a.23o.gz", "b.23o.tar.gz"}));
  for (const char* name : {"a.23o.gz", "b.23o.tar.gz"}) {
    SCOPED_TRACE(name);
    auto r = make_records();
    ASSERT_EQ(r->read(dir.file(name)), 1);
    expect_same_records(*r, *plain);
    EXPECT_EQ(dir.names(), before);
  }
}

// The uncompressed copy would overwrite a file of that name and then delete it: such a file stops the read.
TEST(RinexFile, CompressedFileBesideItsPlainNameIsRefused) {
  TempDir dir;
  const std::string text = read_file(data_path("rinex/mixed303.23o"));
  write_file(dir.file("a.23o"), text);
  ASSERT_EQ(run("cd '" + dir.path() + "' && gzip -k a.23o"), 0);
  write_file(dir.file("a.23o"), "the user's own file\n");
  auto r = make_records();
  EXPECT_EQ(r->read(dir.file("a.23o.gz")), 0);
  EXPECT_EQ(r->obs.n, 0);
  EXPECT_EQ(read_file(dir.file("a.23o")), "the user's own file\n");
}

// Compact RINEX needs a tool Debian does not package: that file gives 0, the next one of the wild card is read.
TEST(RinexFile, CompactRinexGivesZeroAndTheWildCardGoesOn) {
  TempDir dir;
  write_file(dir.file("a.crx"), "1.0                 COMPACT RINEX FORMAT                    CRINEX VERS   / TYPE\n");
  write_file(dir.file("b.23o"), read_file(data_path("rinex/mixed303.23o")));
  auto r = make_records();
  EXPECT_EQ(r->read(dir.file("*")), 1);
  EXPECT_EQ(r->obs.n, 15);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.crx", "b.23o"}));
}

TEST(RinexFile, StationNameFromTheFileName) {
  TempDir dir;
  std::string text = read_file(data_path("rinex/mixed303.23o"));
  const size_t marker = text.find("A 9080");
  text.erase(marker, text.find('\n', marker) + 1 - marker);  // no MARKER NAME
  write_file(dir.file("abcd0010.23o"), text);
  for (const std::string& path : {dir.file("abcd0010.23o"), dir.file("abcd*.23o")}) {
    SCOPED_TRACE(path);
    auto r = make_records();
    ASSERT_EQ(r->read(path), 1);
    EXPECT_STREQ(r->sta.name, "abcd");
    EXPECT_STREQ(r->sta.rectype, "GEODETIC");
  }
  auto named = make_records();
  ASSERT_EQ(named->read(data_path("rinex/mixed303.23o")), 1);
  EXPECT_STREQ(named->sta.name, "A 9080");
}

TEST(RinexFile, EmptyPathReadsStandardInput) {
  auto from_file = make_records();
  ASSERT_EQ(from_file->read(data_path("rinex/mixed303.23o")), 1);
  const int saved = dup(STDIN_FILENO);
  const int fd = open(data_path("rinex/mixed303.23o").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  dup2(fd, STDIN_FILENO);
  close(fd);
  std::clearerr(stdin);
  auto r = make_records();
  const int result = r->read("", "", {}, {}, 0.0, 7);
  dup2(saved, STDIN_FILENO);
  close(saved);
  std::clearerr(stdin);
  EXPECT_EQ(result, 1);
  expect_same_records(*r, *from_file);  // receiver number 1, whatever the caller passed
}

TEST(RinexFile, PathsThatGiveNothing) {
  TempDir dir;
  write_file(dir.file("empty.23o"), "");
  write_file(dir.file("v4.rnx"), header_line("     4.01           OBSERVATION DATA    M", "RINEX VERSION / TYPE") +
                                     header_line("G    2 C1C L1C", "SYS / # / OBS TYPES") +
                                     header_line("", "END OF HEADER") + "> 2023 01 08 10 00  0.0000000  0  1\n" +
                                     "G01  20000001.000   100000001.000\n");
  std::string cut = read_file(data_path("rinex/mixed303.23o"));
  write_file(dir.file("cut.23o"), cut.substr(0, cut.find("END OF HEADER") - 30));
  for (const std::string& path :
       {dir.file("empty.23o"), dir.path(), dir.file("*.nothing"), dir.file("v4.rnx"), dir.file("cut.23o")}) {
    SCOPED_TRACE(path);
    auto r = make_records();
    EXPECT_EQ(r->read(path), 0);
    EXPECT_EQ(r->obs.n, 0);
  }
  auto r = make_records();
  EXPECT_EQ(LUMO_readrnxt(nullptr, 1, {}, {}, 0.0, "", &r->obs, &r->nav, &r->sta), 0);
  EXPECT_EQ(LUMO_readrnxc(nullptr, &r->nav), 0);
}

TEST(RinexFile, FreeControlRecordReleasesItsArrays) {
  auto rnx = std::make_unique<LUMO_RNXCTR_S>();
  ASSERT_EQ(LUMO_readrnxt(data_path("rinex/mixed304.rnx").c_str(), 1, {}, {}, 0.0, "", &rnx->obs, &rnx->nav, &rnx->sta),
            1);
  ASSERT_EQ(LUMO_readrnxt(data_path("rinex/mixed303.23o").c_str(), 1, {}, {}, 0.0, "", &rnx->obs, &rnx->nav, &rnx->sta),
            1);
  LUMO_free_rnxctr(rnx.get());
  EXPECT_EQ(rnx->obs.data, nullptr);
  EXPECT_EQ(rnx->obs.n + rnx->obs.nmax + rnx->nav.n + rnx->nav.nmax + rnx->nav.ng + rnx->nav.ns, 0);
  EXPECT_EQ(rnx->nav.eph, nullptr);
  EXPECT_EQ(rnx->nav.geph, nullptr);
  EXPECT_EQ(rnx->nav.seph, nullptr);
}

}  // namespace
