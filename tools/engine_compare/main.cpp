// engine_compare: runs lumo's positioning engine over a fixed matrix of cases and prints one line per case, so
// that two builds of the library can be compared line by line (tools/engine-compare does that). It calls only
// the library's public C interface, so it builds against another commit's headers and library as well.
#include "data_sets.hpp"
#include "matrix.hpp"
#include "run_case.hpp"
#include "workers.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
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

constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: engine_compare [--list] [--filter REGEX] [--jobs N] [--data FOLDER]\n"
    "Runs the positioning engine over the comparison matrix and prints one line per case, in the matrix's order:\n"
    "  <name> fed N solved N fixed N mean M max M\n"
    "(epochs fed, solved, fixed; mean and largest 3-D error in metres over the solved epochs).\n"
    "  --list           print the case names only\n"
    "  --filter REGEX   only the cases whose name the regular expression matches (ECMAScript, anywhere)\n"
    "  --jobs N         run N cases at a time, each in a process of its own (default 1)\n"
    "  --data FOLDER    lumo's test data folder (default the source tree's lumo/tests/data)\n";

struct Arguments {
  bool list = false;
  std::string filter;
  int jobs = 1;
  std::string data = kDefaultDataFolder;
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
    } else if (arg == "--data" && has_value) {
      a.data = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// The data the chosen cases read, read once before the workers start.
struct LoadedSources {
  std::unique_ptr<SimulatedRun> still, moving;
  std::unique_ptr<StationDay> esbjerg, ny_alesund;

  LoadedSources(const std::vector<Case>& cases, const std::string& folder) {
    for (const Case& c : cases) {
      if (c.source == Source::kStillRover && !still) still = read_simulated_run(folder, Rover::kStill);
      if (c.source == Source::kMovingRover && !moving) moving = read_simulated_run(folder, Rover::kMoving);
      if (c.source == Source::kEsbjergDay && !esbjerg) esbjerg = read_station_day(folder, Station::kEsbjerg);
      if (c.source == Source::kNyAlesundDay && !ny_alesund) {
        ny_alesund = read_station_day(folder, Station::kNyAlesund);
      }
    }
  }
  Sources sources() const { return {still.get(), moving.get(), esbjerg.get(), ny_alesund.get()}; }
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
    const LoadedSources loaded(cases, args.data);
    const Sources sources = loaded.sources();
    const auto at = [&cases](int i) -> const Case& { return cases[static_cast<size_t>(i)]; };
    const auto line = [&](int i) { return result_line(at(i).name, run_case(at(i), sources)); };
    const auto name = [&](int i) { return at(i).name; };
    const int failed = run_in_workers(static_cast<int>(cases.size()), args.jobs, line, name, stdout);
    if (failed) std::fprintf(stderr, "engine_compare: %d case(s) failed\n", failed);
    return failed ? EXIT_FAILURE : EXIT_SUCCESS;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_compare: %s\n", e.what());
    return EXIT_FAILURE;
  }
}
