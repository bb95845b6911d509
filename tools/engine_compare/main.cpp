// engine_compare: runs lumo's positioning engine over a fixed matrix of cases and prints one line per case, so
// that two builds of the library can be compared line by line (tools/engine-compare does that). It calls only
// the library's public C interface, so it builds against another commit's headers and library as well.
#include "data_sets.hpp"
#include "matrix.hpp"
#include "run_case.hpp"
#include "loaded_sources.hpp"
#include "workers.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace engine_compare;

#ifdef ENGINE_COMPARE_DATA_DIR
constexpr const char* kDefaultDataFolder = ENGINE_COMPARE_DATA_DIR;
#else
constexpr const char* kDefaultDataFolder = "lumo/tests/data";
#endif
#ifdef ENGINE_COMPARE_STATION_DIR
constexpr const char* kDefaultStationFolder = ENGINE_COMPARE_STATION_DIR;
#else
constexpr const char* kDefaultStationFolder = "tools/engine_compare/data";
#endif

constexpr int kUsageError = 2;
// A case's time limit: far beyond the slowest case on two busy processors, so that only a case that hangs meets it.
constexpr double kDefaultCaseLimit = 120.0;  // s

const char kUsage[] =
    "usage: engine_compare [--list] [--filter REGEX] [--jobs N] [--epochs FILE] [--case-limit S] [--data FOLDER]\n"
    "                      [--station-data FOLDER]\n"
    "Runs the positioning engine over the comparison matrix and prints one line per case, in the matrix's order:\n"
    "  <name> fed N solved N fixed N mean M max M\n"
    "(epochs fed, solved, fixed; mean and largest 3-D error in metres over the solved epochs).\n"
    "  --list           print the case names only\n"
    "  --filter REGEX   only the cases whose name the regular expression matches (ECMAScript, anywhere)\n"
    "  --jobs N         run N cases at a time, each in a process of its own (default 1)\n"
    "  --epochs FILE    write each case's epochs to FILE, one line per case in the same order:\n"
    "                   <name> E E ... (each fed epoch's 3-D error in whole millimetres, \"-\" when not solved)\n"
    "  --case-limit S   a case still running after S seconds fails as \"<name> failed time-out after S s\"\n"
    "                   (default 120)\n"
    "  --data FOLDER    lumo's test data folder (default the source tree's lumo/tests/data)\n"
    "  --station-data FOLDER  the station days at 30 s (default the source tree's tools/engine_compare/data)\n"
    "A case that fails prints \"<name> failed <how>\"; then, or when the data cannot be read, the exit status is 1.\n";

struct Arguments {
  bool list = false;
  std::string filter;
  int jobs = 1;
  std::string epochs;
  double case_limit = kDefaultCaseLimit;
  std::string data = kDefaultDataFolder;
  std::string station_data = kDefaultStationFolder;
};

bool parse(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--list") {
      a.list = true;
    } else if (arg == "--filter" && has_value) {
      a.filter = argv[++i];
    } else if (arg == "--jobs" && has_value) {
      a.jobs = std::atoi(argv[++i]);
      if (a.jobs < 1) return false;
    } else if (arg == "--epochs" && has_value) {
      a.epochs = argv[++i];
    } else if (arg == "--case-limit" && has_value) {
      a.case_limit = std::atof(argv[++i]);
      if (!(a.case_limit > 0.0)) return false;
    } else if (arg == "--data" && has_value) {
      a.data = argv[++i];
    } else if (arg == "--station-data" && has_value) {
      a.station_data = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// A file the epochs go to, closed with the object.
class EpochsFile {
 public:
  explicit EpochsFile(const std::string& path) : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "w")) {
    if (!path.empty() && !file_) throw std::runtime_error("cannot write " + path);
  }
  ~EpochsFile() {
    if (file_) std::fclose(file_);
  }
  EpochsFile(const EpochsFile&) = delete;
  EpochsFile& operator=(const EpochsFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!parse(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  std::vector<Case> cases;
  try {
    const std::regex filter(args.filter);
    for (Case& c : matrix()) {
      if (std::regex_search(c.name, filter)) cases.push_back(std::move(c));
    }
  } catch (const std::regex_error& e) {
    std::fprintf(stderr, "engine_compare: bad filter: %s\n", e.what());
    return kUsageError;
  }
  if (cases.empty()) {
    std::fprintf(stderr, "engine_compare: no case matches the filter\n");
    return kUsageError;
  }
  if (args.list) {
    for (const Case& c : cases) std::printf("%s\n", c.name.c_str());
    return EXIT_SUCCESS;
  }
  try {
    const LoadedSources loaded(cases, args.data, args.station_data);
    const Sources sources = loaded.sources();
    const EpochsFile epochs(args.epochs);
    const auto at = [&cases](int i) -> const Case& { return cases[static_cast<size_t>(i)]; };
    const auto text = [&](int i) {
      const Result r = run_case(at(i), sources);
      return result_line(at(i).name, r) + "\n" + (epochs.get() ? epochs_line(at(i).name, r) + "\n" : "");
    };
    const auto name = [&](int i) { return at(i).name; };
    const int failed =
        run_in_workers(static_cast<int>(cases.size()), args.jobs, text, name, {stdout, epochs.get(), args.case_limit});
    if (failed) std::fprintf(stderr, "engine_compare: %d case(s) failed\n", failed);
    return failed ? EXIT_FAILURE : EXIT_SUCCESS;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_compare: %s\n", e.what());
    return EXIT_FAILURE;
  }
}
