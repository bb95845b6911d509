// Path templates, wild cards and external programs, with hostile file names that must reach gzip and tar
// as plain arguments.
#include "lumo_rtk_files.h"
#include "lumo_rtk_time.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

LUMO_TIME_S at(double y, double mo, double d, double h, double mi, double s) {
  const double ep[6] = {y, mo, d, h, mi, s};
  return LUMO_epoch2time(ep);
}

std::string reppath(const std::string& path, LUMO_TIME_S t, const char* rov, const char* base, int* result) {
  char out[LUMO_PATH_SIZE];
  *result = LUMO_reppath(path.c_str(), out, t, rov, base);
  return out;
}

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/lumo_files_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a folder current for the test's duration, so names can start with '-'.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// Replaces PATH for the test's duration.
class SearchPath {
 public:
  explicit SearchPath(const std::string& value) : previous_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", value.c_str(), 1);
  }
  ~SearchPath() { setenv("PATH", previous_.c_str(), 1); }

 private:
  std::string previous_;
};

void write_file(const std::string& name, const std::string& content) { std::ofstream(name, std::ios::binary) << content; }

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_gzip(const std::string& name, const std::string& content) {
  gzFile gz = gzopen(name.c_str(), "wb");
  ASSERT_NE(gz, nullptr) << name;
  gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
  gzclose(gz);
}

// A ustar archive holding one regular file.
std::string tar_of(const std::string& member, const std::string& content) {
  constexpr size_t kBlock = 512;
  std::string header(kBlock, '\0');
  auto field = [&](size_t offset, const std::string& value) { header.replace(offset, value.size(), value); };
  char octal[16];
  field(0, member);
  field(100, "0000644");
  field(108, "0000000");
  field(116, "0000000");
  std::snprintf(octal, sizeof octal, "%011o", static_cast<unsigned>(content.size()));
  field(124, octal);
  field(136, "00000000000");
  field(148, "        ");
  header[156] = '0';
  field(257, std::string("ustar\0" "00", 8));
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  std::snprintf(octal, sizeof octal, "%06o", sum);
  field(148, std::string(octal) + std::string(1, '\0') + " ");
  std::string data = content;
  data.resize((content.size() + kBlock - 1) / kBlock * kBlock, '\0');
  return header + data + std::string(2 * kBlock, '\0');
}

TEST(RtkFiles, PathTemplates) {
  const LUMO_TIME_S t = at(2025, 3, 11, 15, 52, 9.7);
  const LUMO_TIME_S sunday = at(2023, 1, 8, 23, 7, 5);  // GPS week 2244, day 0
  const LUMO_TIME_S none{};
  const struct {
    const char* path;
    LUMO_TIME_S time;
    const char* rov;
    const char* base;
    const char* out;
    int result;
  } cases[] = {
      {"/data/%Y/%m/%d/%h.obs", t, "", "", "/data/2025/03/11/15.obs", 1},
      {"%Y%m%d", none, "", "", "%Y%m%d", -1},
      {"/data/plain.obs", t, "R", "B", "/data/plain.obs", 0},
      {"100%.txt", t, "", "", "100%.txt", 0},
      {"%ha-%hb-%hc-%H-%h", sunday, "", "", "21-18-12-x-23", 1},
      {"%Y %y %m %d %M %S %n %W %D %t", sunday, "", "", "2023 23 01 08 07 05 008 2244 0 00", 1},
      {"%S %t", t, "", "", "09 45", 1},
      {"%n", at(2024, 3, 1, 0, 0, 0), "", "", "061", 1},
      {"%r_%b.%y", t, "ROV", "BASE", "ROV_BASE.25", 1},
      {"%r_%b", none, "ROV", "", "ROV_%b", 1},
      {"%r_%b_%Y", none, "ROV", "", "ROV_%b_%Y", -1},
      {"%r_%b", none, "", "", "%r_%b", 0},
      {"%r%r", none, "%r", "", "%r%r", 1},
  };
  for (const auto& c : cases) {
    int result = 0;
    EXPECT_EQ(reppath(c.path, c.time, c.rov, c.base, &result), c.out) << c.path;
    EXPECT_EQ(result, c.result) << c.path;
  }
  int result = 0;
  EXPECT_EQ(reppath("%r-%b", none, nullptr, nullptr, &result), "%r-%b");
  EXPECT_EQ(result, 0);
}

TEST(RtkFiles, LongPathsAreCutAndRefused) {
  int result = 0;
  const std::string expanded = reppath(std::string(1020, 'x') + "%Y", at(2025, 1, 1, 0, 0, 0), "", "", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(expanded, std::string(1020, 'x') + "202");
  const std::string plain = reppath(std::string(2000, 'y'), LUMO_TIME_S{}, "", "", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(plain.size(), static_cast<size_t>(LUMO_PATH_SIZE - 1));
  EXPECT_EQ(reppath(std::string(1023, 'z'), LUMO_TIME_S{}, "", "", &result).size(), 1023u);
  EXPECT_EQ(result, 0);
  char out[LUMO_PATH_SIZE];
  EXPECT_EQ(LUMO_reppath(nullptr, out, LUMO_TIME_S{}, "", ""), -1);
}

TEST(RtkFiles, WildCardsInTheLastElement) {
  TempFolder dir;
  for (const char* name : {"a2.obs", "a1.obs", "b.obs", "c[1].obs", "c1.obs"}) write_file(dir / name, "x");
  fs::create_directory(dir / "a3.obs");
  std::vector<std::vector<char>> storage(4, std::vector<char>(LUMO_PATH_SIZE));
  std::vector<char*> paths;
  for (auto& s : storage) paths.push_back(s.data());
  auto expand = [&](const std::string& pattern, int nmax) {
    const int n = LUMO_expath(pattern.c_str(), paths.data(), nmax);
    return std::vector<std::string>(paths.begin(), paths.begin() + (n > 0 ? n : 0));
  };
  const std::string d = dir.path();
  const struct {
    std::string pattern;
    int nmax;
    std::vector<std::string> names;
  } cases[] = {
      {d + "/a*.obs", 4, {d + "/a1.obs", d + "/a2.obs"}},   // the folder a3.obs is skipped
      {d + "/?.obs", 4, {d + "/b.obs"}},
      {d + "/*.obs", 2, {d + "/a1.obs", d + "/a2.obs"}},
      {d + "/c[1].obs", 4, {d + "/c[1].obs"}},               // brackets are no wild cards
      {d + "\\a1*", 4, {d + "\\a1.obs"}},                   // a backslash separates too; the folder stays as given
      {d + "/none*.obs", 4, {d + "/none*.obs"}},            // no match: the path itself
      {d + "/*.obs", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.pattern, c.nmax), c.names) << c.pattern;
  EXPECT_EQ(LUMO_expath(nullptr, paths.data(), 4), 0);
}

TEST(RtkFiles, CommandsRunWithoutAShell) {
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
  for (const auto& c : cases) EXPECT_EQ(LUMO_execcmd(c.cmd.c_str()), c.status) << c.cmd;
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(LUMO_execcmd(nullptr), -1);
}

TEST(RtkFiles, UncompressGzipWithHostileNames) {
  TempFolder dir;
  CurrentFolder current(dir.path());
  const std::string content = "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n";
  for (const std::string name : {"plain.obs", "q\"uote;semi $(touch pwned).obs", "-dash.obs"}) {
    write_gzip(name + ".gz", content);
    char out[LUMO_PATH_SIZE] = "";
    EXPECT_EQ(LUMO_rtk_uncompress((name + ".gz").c_str(), out), 1) << name;
    EXPECT_EQ(out, name);
    EXPECT_EQ(read_file(name), content) << name;
    EXPECT_TRUE(fs::exists(name + ".gz")) << name;
  }
  EXPECT_FALSE(fs::exists("pwned"));

  write_gzip("broken.obs.gz", content);
  write_file("broken.obs.gz", read_file("broken.obs.gz").substr(0, 20));  // cut short: gzip fails
  char out[LUMO_PATH_SIZE] = "";
  EXPECT_EQ(LUMO_rtk_uncompress("broken.obs.gz", out), -1);
  EXPECT_FALSE(fs::exists("broken.obs"));  // the partial output is deleted
  for (const char* name : {"plain.obs", "noextension", "dir.d/file"}) EXPECT_EQ(LUMO_rtk_uncompress(name, out), 0) << name;
  EXPECT_EQ(LUMO_rtk_uncompress((std::string(1100, 'n') + ".gz").c_str(), out), -1);
  EXPECT_EQ(LUMO_rtk_uncompress(nullptr, out), -1);
}

TEST(RtkFiles, UncompressTarGzInItsFolder) {
  TempFolder dir;
  fs::create_directory(dir / "sub");
  const std::string member = "member.obs";
  for (const std::string name : {"sub/-dash.tar.gz", "sub/q\"uote;semi $(touch pwned).tar.gz", "sub/host:x.tar.gz"}) {
    const std::string body = "content of " + name;
    write_gzip(dir / name, tar_of(member, body));
    char out[LUMO_PATH_SIZE] = "";
    const std::string file = dir / name;
    EXPECT_EQ(LUMO_rtk_uncompress(file.c_str(), out), 1) << name;
    EXPECT_EQ(out, file.substr(0, file.size() - 7)) << name;
    EXPECT_EQ(read_file(dir / ("sub/" + member)), body) << name;  // extracted beside the archive
    EXPECT_FALSE(fs::exists(file.substr(0, file.size() - 3))) << name;  // gzip's .tar is removed
  }
  EXPECT_FALSE(fs::exists(dir / "sub/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(RtkFiles, MissingProgramsFailWithoutTouchingOutputs) {
  TempFolder dir;
  write_gzip(dir / "x.obs.gz", "data");
  write_file(dir / "y.23d", "compact");
  write_file(dir / "y.23o", "an earlier file");
  SearchPath empty(dir / "nothing-here");
  char out[LUMO_PATH_SIZE] = "";
  EXPECT_EQ(LUMO_rtk_uncompress((dir / "x.obs.gz").c_str(), out), -1);
  EXPECT_FALSE(fs::exists(dir / "x.obs"));
  EXPECT_EQ(LUMO_rtk_uncompress((dir / "y.23d").c_str(), out), -1);
  EXPECT_EQ(read_file(dir / "y.23o"), "an earlier file");
  EXPECT_EQ(LUMO_execcmd("true"), -1);
}

TEST(RtkFiles, CompactRinexGoesThroughCrx2rnx) {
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
    char out[LUMO_PATH_SIZE] = "";
    EXPECT_EQ(LUMO_rtk_uncompress((dir / n.name).c_str(), out), 1) << n.name;
    EXPECT_EQ(out, dir / n.out);
    EXPECT_EQ(read_file(dir / n.out), "compact " + n.name);
  }
  fs::remove(dir / "bin/crx2rnx");
  fs::create_symlink("/bin/false", dir / "bin/crx2rnx");
  fs::create_symlink("/bin/gzip", dir / "bin/gzip");
  write_gzip(dir / "z.23d.gz", "compact");
  char out[LUMO_PATH_SIZE] = "";
  EXPECT_EQ(LUMO_rtk_uncompress((dir / "z.23d.gz").c_str(), out), -1);
  EXPECT_FALSE(fs::exists(dir / "z.23o"));
  EXPECT_FALSE(fs::exists(dir / "z.23d"));  // gzip's result is removed too
}

}  // namespace
