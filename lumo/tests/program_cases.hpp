// The shared tests of the external programs behind the positioning base's execcmd and rtk_uncompress, run
// through each user's entry points: lumo's LUMO_ functions and the quality-check toolkit's. A test program
// includes this header once and instantiates the suite with its entries:
//   INSTANTIATE_TEST_SUITE_P(Name, ExternalPrograms, testing::Values(ProgramEntries{execcmd, uncompress}));
// Names containing '"', ';', '$(...)' or a leading '-' must reach gzip and tar as plain arguments.
#pragma once

#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <string>

struct ProgramEntries {
  int (*execcmd)(const char* cmd);
  int (*uncompress)(const char* file, char* out);  // out holds kPathSize bytes
};

class ExternalPrograms : public testing::TestWithParam<ProgramEntries> {
 protected:
  static constexpr size_t kPathSize = 1024;
  using Path = char[kPathSize];

  int execcmd(const char* cmd) const { return GetParam().execcmd(cmd); }
  int uncompress(const char* file, char* out) const { return GetParam().uncompress(file, out); }
};

namespace {

using namespace test_files;

TEST_P(ExternalPrograms, CommandsRunWithoutAShell) {
  TempFolder dir;
  const std::string marker = dir / "pwned";
  const struct {
    std::string cmd;
    int status;
  } cases[] = {
      {"true", 0},
      {"false", 1},
      {"sh -c \"exit 3\"", 3},
      {"test \"a;b $(touch " + marker + ")\" = \"a;b $(touch " + marker + ")\"", 0},
      {"test a = b; touch " + marker, 2},  // "b;" is a word of test's, which then fails on its extra words
      {"sh -c \"kill -9 $$\"", -1},         // ended by a signal
      {"no-such-program-here", -1},
      {"", -1},
      {"   ", -1},
      {"true " + std::string(1020, 'x'), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(execcmd(c.cmd.c_str()), c.status) << c.cmd;
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(execcmd(nullptr), -1);
}

TEST_P(ExternalPrograms, UncompressGzipWithHostileNames) {
  TempFolder dir;
  CurrentFolder current(dir.path());
  const std::string content = "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n";
  for (const std::string name : {"plain.obs", "q\"uote;semi $(touch pwned).obs", "-dash.obs"}) {
    write_gzip(name + ".gz", content);
    Path out = "";
    EXPECT_EQ(uncompress((name + ".gz").c_str(), out), 1) << name;
    EXPECT_EQ(out, name);
    EXPECT_EQ(read_file(name), content) << name;
    EXPECT_TRUE(fs::exists(name + ".gz")) << name;
  }
  EXPECT_FALSE(fs::exists("pwned"));

  write_gzip("broken.obs.gz", content);
  write_file("broken.obs.gz", read_file("broken.obs.gz").substr(0, 20));  // cut short: gzip fails
  Path out = "";
  EXPECT_EQ(uncompress("broken.obs.gz", out), -1);
  EXPECT_FALSE(fs::exists("broken.obs"));  // the partial output is deleted
  for (const char* name : {"plain.obs", "noextension", "dir.d/file"}) EXPECT_EQ(uncompress(name, out), 0) << name;
  EXPECT_EQ(uncompress((std::string(1100, 'n') + ".gz").c_str(), out), -1);
  EXPECT_EQ(uncompress(nullptr, out), -1);
}

TEST_P(ExternalPrograms, UncompressTarGzInItsFolder) {
  TempFolder dir;
  fs::create_directory(dir / "sub");
  const std::string member = "member.obs";
  for (const std::string name : {"sub/-dash.tar.gz", "sub/q\"uote;semi $(touch pwned).tar.gz", "sub/host:x.tar.gz"}) {
    const std::string body = "content of " + name;
    write_gzip(dir / name, tar_of(member, body));
    Path out = "";
    const std::string file = dir / name;
    EXPECT_EQ(uncompress(file.c_str(), out), 1) << name;
    EXPECT_EQ(out, file.substr(0, file.size() - 7)) << name;
    EXPECT_EQ(read_file(dir / ("sub/" + member)), body) << name;  // extracted beside the archive
    EXPECT_FALSE(fs::exists(file.substr(0, file.size() - 3))) << name;  // gzip's .tar is removed
  }
  EXPECT_FALSE(fs::exists(dir / "sub/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_P(ExternalPrograms, MissingProgramsFailWithoutTouchingOutputs) {
  TempFolder dir;
  write_gzip(dir / "x.obs.gz", "data");
  write_file(dir / "y.23d", "compact");
  write_file(dir / "y.23o", "an earlier file");
  SearchPath empty(dir / "nothing-here");
  Path out = "";
  EXPECT_EQ(uncompress((dir / "x.obs.gz").c_str(), out), -1);
  EXPECT_FALSE(fs::exists(dir / "x.obs"));
  EXPECT_EQ(uncompress((dir / "y.23d").c_str(), out), -1);
  EXPECT_EQ(read_file(dir / "y.23o"), "an earlier file");
  EXPECT_EQ(execcmd("true"), -1);
}

TEST_P(ExternalPrograms, CompactRinexGoesThroughCrx2rnx) {
  // Debian packages no compact-RINEX tool: stand-ins on the PATH show the plumbing (file in on standard
  // input, output named by the extension) and the clean-up after a failure.
  TempFolder dir;
  fs::create_directory(dir / "bin");
  SearchPath path(dir / "bin");
  const struct {
    std::string name, out;
  } names[] = {{"site.23d", "site.23o"}, {"SITE.23D", "SITE.23O"}, {"site.crx", "site.cro"}};
  fs::create_symlink("/bin/cat", dir / "bin/crx2rnx");
  for (const auto& n : names) {
    write_file(dir / n.name, "compact " + n.name);
    Path out = "";
    EXPECT_EQ(uncompress((dir / n.name).c_str(), out), 1) << n.name;
    EXPECT_EQ(out, dir / n.out);
    EXPECT_EQ(read_file(dir / n.out), "compact " + n.name);
  }
  fs::remove(dir / "bin/crx2rnx");
  fs::create_symlink("/bin/false", dir / "bin/crx2rnx");
  fs::create_symlink("/bin/gzip", dir / "bin/gzip");
  write_gzip(dir / "z.23d.gz", "compact");
  Path out = "";
  EXPECT_EQ(uncompress((dir / "z.23d.gz").c_str(), out), -1);
  EXPECT_FALSE(fs::exists(dir / "z.23o"));
  EXPECT_FALSE(fs::exists(dir / "z.23d"));  // gzip's result is removed too
}

}  // namespace
