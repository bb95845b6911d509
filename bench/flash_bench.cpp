// The flasher's throughput over a line that carries no more than its baud rate allows: the device simulator
// on a pseudo-terminal reads at baud/10 bytes per second. The figure is image bytes per second from the first
// block frame to the last reply, by the flasher's own time stamps; the target is 95 % of the line's rate.
#include "flash_device.h"
#include "flash_support.h"
#include "hd_session.h"
#include "package_session.h"
#include "teseo_session.h"

#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace flash_test;

constexpr std::size_t kImageSize = 1 << 20;
constexpr std::size_t kLoaderPackageSize = 36 + 16 * 1024;
constexpr int kRunLimitMs = 180000;
constexpr double kBitsPerByteOnLine = 10.0;
constexpr double kMillisPerSecond = 1000.0;

// Milliseconds of the time stamp that begins `line`.
double stamp_ms(const std::string& line) {
  std::smatch parts;
  if (!std::regex_search(line, parts, std::regex(R"(\[(\d{3,})\.(\d{3})\])"))) return -1;
  return std::stod(parts[1]) * kMillisPerSecond + std::stod(parts[2]);
}

// The KBps figure of a rate line.
double printed_rate(const std::string& line) {
  std::smatch parts;
  return std::regex_search(line, parts, std::regex(R"(    ([\d.]+) KBps$)")) ? std::stod(parts[1]) : 0.0;
}

struct transfer {
  double seconds = 0;
  double flasher_kbps = 0;
};

// The image transfer that begins at the line `begin` and ends at the line `end` (the last rate line, or the
// text that tells the last block was acknowledged).
transfer measure(const std::string& output, const std::regex& begin, const std::regex& end) {
  const auto lines = lines_of(output);
  transfer measured;
  double start = -1;
  for (const std::string& line : lines) {
    if (start < 0 && std::regex_search(line, begin)) start = stamp_ms(line);
    if (start < 0) continue;
    if (line.find("[SPEED]") != std::string::npos) measured.flasher_kbps = printed_rate(line);
    if (std::regex_search(line, end)) {
      measured.seconds = (stamp_ms(line) - start) / kMillisPerSecond;
      break;
    }
  }
  return measured;
}

// The same from the rate line "0 Bytes/<size> Bytes" on.
transfer measure(const std::string& output, std::size_t size, const std::regex& end) {
  return measure(output, std::regex(R"(\[SPEED\] 0 Bytes/)" + std::to_string(size) + " Bytes"), end);
}

// The counters of a transfer of `size` bytes at `baud`, named after `what`.
void count(benchmark::State& state, const std::string& what, const transfer& measured, std::size_t size, int baud) {
  const double line_rate = baud / kBitsPerByteOnLine;
  const double rate = measured.seconds > 0 ? size / measured.seconds : 0;
  state.counters[what + "_bytes_per_s"] = rate;
  state.counters[what + "_share_of_line_pct"] = 100.0 * rate / line_rate;
  state.counters[what + "_printed_KBps"] = measured.flasher_kbps;
}

void report(benchmark::State& state, const transfer& measured, int baud, std::size_t size = kImageSize,
            double bits_per_byte = kBitsPerByteOnLine) {
  const double line_rate = baud / bits_per_byte;
  const double rate = measured.seconds > 0 ? size / measured.seconds : 0;
  state.SetIterationTime(measured.seconds);
  state.counters["image_bytes_per_s"] = rate;
  state.counters["share_of_line_pct"] = 100.0 * rate / line_rate;
  state.counters["flasher_printed_KBps"] = measured.flasher_kbps;
}

void run_download(benchmark::State& state, const std::vector<std::string>& model_arguments, int baud,
                  bool with_loader, const std::regex& end) {
  for (auto _ : state) {
    scratch_folder folder;
    const std::string image = folder.write("image.bin", image_bytes(kImageSize));
    const std::string loader = folder.write("loader.pkg", image_bytes(kLoaderPackageSize));
    flash_device device({"--pace", "--flash", folder.path("flash.bin"), "--time-limit", "300"});
    std::vector<std::string> arguments = model_arguments;
    arguments.insert(arguments.end(), {"-p", device.port(), "-f", image});
    if (with_loader) arguments.insert(arguments.end(), {"-L", loader, "-t", "DL"});
    // Its lines go to a file: a reader woken twice a block would compete with the two ends of the line.
    const run_result run = run_flash(FLASH_PROGRAM, arguments, kRunLimitMs, folder.path("output.txt"));
    if (!run.finished || run.out.find("[SUCCESS]") == std::string::npos || device.stop() != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, measure(run.out, kImageSize, end), baud);
  }
}

void EvaluationBoardAt921600(benchmark::State& state) {
  constexpr int kBaud = 921600;
  run_download(state, {"-m", "HXEVB00", "-b", std::to_string(kBaud)}, kBaud, false,
               std::regex(R"(\[SPEED\] 1048576 Bytes/1048576 Bytes)"));
}

void Kt5030DownloadFirmwareAt460800(benchmark::State& state) {
  constexpr int kBaud = 460800;
  run_download(state, {"-m", "HX6T03"}, kBaud, true, std::regex(R"( receive ACK)"));
}

// An AG3335 or AG3352 package of the 1 MiB image and a one-byte configuration after it: the image ends when
// the flasher turns to the next one. With `agent_baud` the DA upload is reported too (its own SPEED lines,
// from the first to the one after the ROM's checksum).
void run_package(benchmark::State& state, chip which, const std::vector<std::string>& rates, int baud,
                 int agent_baud) {
  const std::size_t agent_size = da_size(which, baud);
  for (auto _ : state) {
    scratch_folder folder;
    const std::string package = folder.path("package");
    std::filesystem::create_directory(package);
    folder.write("package/firmware.bin", image_bytes(kImageSize));
    folder.write("package/gnss_config.bin", image_bytes(1));
    const std::string list = download_list({{"firmware.bin", 0x08000000, kImageSize}, {"gnss_config.bin", 0x08100000, 1}});
    folder.write("package/flash_download.cfg", std::vector<std::uint8_t>(list.begin(), list.end()));
    const std::string agent = folder.write("slave_da.bin", image_bytes(agent_size));
    flash_device device({"--pace", "--chip", which == chip::ag3335 ? "ag3335" : "ag3352", "--flash",
                         folder.path("flash.bin"), "--time-limit", "300"});
    std::vector<std::string> arguments = {"-m", which == chip::ag3335 ? "HX2TDA" : "HX23TAA", "-p", device.port(),
                                          "-d", package, "-s", agent};
    arguments.insert(arguments.end(), rates.begin(), rates.end());
    const run_result run = run_flash(FLASH_PROGRAM, arguments, kRunLimitMs, folder.path("output.txt"));
    if (!run.finished || run.out.find("[SUCCESS]") == std::string::npos || device.stop() != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, measure(run.out, kImageSize, std::regex(R"(will send .*gnss_config\.bin to module)")), baud);
    if (agent_baud > 0) {
      const std::string agent_end = "\\[SPEED\\] " + std::to_string(agent_size) + " Bytes/";
      count(state, "da", measure(run.out, agent_size, std::regex(agent_end)), agent_size, agent_baud);
    }
  }
}

void Ag3335At921600(benchmark::State& state) {
  run_package(state, chip::ag3335, {"-b", "115200", "-l", "921600"}, 921600, 115200);
}

void Ag3352At921600(benchmark::State& state) { run_package(state, chip::ag3352, {"-b", "921600"}, 921600, 0); }

// An HD8xx0 module of flash type 1 and a package of a random image that stays under the flasher's 512,000-byte
// package buffer; the image goes at 460800 baud in each mode.
constexpr std::size_t kHdImageSize = 480 * 1024;
constexpr int kHdBaud = 460800;

void run_hd(benchmark::State& state, const char* mode, const char* baud, const std::regex& begin,
            const std::regex& end) {
  for (auto _ : state) {
    hd_session session(1);
    const std::string package = session.package("p.cyfm", image_bytes(kHdImageSize));
    auto arguments = session.arguments("HX13TAA", mode, package);
    arguments = with_option(arguments, "-b", baud);
    const run_result run = run_flash(FLASH_PROGRAM, arguments, kRunLimitMs, session.folder().path("output.txt"));
    if (!run.finished || run.out.find("[SUCCESS]") == std::string::npos || session.device().stop() != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, measure(run.out, begin, end), kHdBaud, kHdImageSize);
  }
}

const std::regex kHdLastRate(R"(\[SPEED\] 491520 Bytes/491520 Bytes)");

void Hd8xx0BootModeAt460800(benchmark::State& state) {
  run_hd(state, "boot", "115200", std::regex(R"(\[SPEED\] 0 Bytes/491520 Bytes)"), kHdLastRate);
}

void Hd8xx0UserModeAt460800(benchmark::State& state) {
  run_hd(state, "user", "115200", std::regex(R"(\[INFO\] Send STX PKG)"), kHdLastRate);
}

void Hd8xx0MasterAt460800(benchmark::State& state) {
  run_hd(state, "master_user", "460800", std::regex(R"(\[INFO\] Sending Firmware)"), kHdLastRate);
}

// Teseo modules: a 256 KiB image at 115200 baud, from the line before the first chunk, block or piece to the
// rate line after the last reply, and (to_result_s) to the result line, which comes after the module's verdict.
// The companion controller's line carries a parity bit: 11 bits a byte.
constexpr std::size_t kTeseoImageSize = 256 * 1024;
constexpr int kTeseoBaud = 115200;
constexpr double kBitsPerByteWithParity = 11.0;
const std::regex kTeseoLastRate(R"(\[SPEED\] 262144 Bytes/262144 Bytes)");
const std::regex kResultLine(R"(\[SUCCESS\])");

void run_teseo(benchmark::State& state, const char* chip, const char* model, const std::vector<std::string>& options,
               const char* begin, double bits_per_byte = kBitsPerByteOnLine) {
  for (auto _ : state) {
    teseo_session session({chip});
    const auto arguments = session.arguments(model, session.image(image_bytes(kTeseoImageSize)), options);
    const run_result run = run_flash(FLASH_PROGRAM, arguments, kRunLimitMs, session.folder().path("output.txt"));
    if (!run.finished || run.out.find("[SUCCESS]") == std::string::npos || session.device().stop() != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    report(state, measure(run.out, std::regex(begin), kTeseoLastRate), kTeseoBaud, kTeseoImageSize, bits_per_byte);
    state.counters["to_result_s"] = measure(run.out, std::regex(begin), kResultLine).seconds;
  }
}

void Sta8100FlasherAt115200(benchmark::State& state) {
  run_teseo(state, "sta8100", "HX8TAI", {}, R"(\[INFO\] Sending Firmware)");
}

void Sta8100AreaAt115200(benchmark::State& state) {
  run_teseo(state, "sta8100", "HX8TAQ", {"-c", "app"}, R"(\[INFO\] Sending Firmware)");
}

void Sta9100At115200(benchmark::State& state) {
  run_teseo(state, "sta9100", "HX8TAB", {}, R"(\[INFO\] Sending Firmware)");
}

void Sta8100ControllerBootloaderAt115200(benchmark::State& state) {
  run_teseo(state, "sta8100", "HX8TAQ", {"-c", "app", "-t", "boot"}, R"(\[INFO\] Write Memory)",
            kBitsPerByteWithParity);
}

// Teseo modules as they ordinarily answer (CC to each chunk or piece, CC after the CRC check): images of 1 to 64
// whole pieces, with the -b of a download page at 115200 and at its highest rate (the flasher moves to 115200 for
// the image; the STA9100's page always passes 115200), on a line paced at its rate and on one that is not. The
// time is the result line's time stamp, from the flasher's start; from_image_s counts from "Sending Firmware",
// after_image_s from the rate line of the last piece.
constexpr int kTeseoPageHighestBaud = 921600;
const std::regex kTeseoImageBegins(R"(\[INFO\] Sending Firmware)");

struct teseo_chip_path {
  const char* chip;
  const char* model;
  std::size_t piece_size;
  std::vector<std::string> options;
  std::vector<int> page_bauds;
};

void TeseoOrdinaryModule(benchmark::State& state, const teseo_chip_path& path, std::size_t pieces, int baud,
                         bool paced) {
  for (auto _ : state) {
    teseo_session session({path.chip, {}, paced});
    std::vector<std::string> options = path.options;
    options.insert(options.end(), {"-b", std::to_string(baud)});
    const auto arguments = session.arguments(path.model, session.image(image_bytes(pieces * path.piece_size)), options);
    const run_result run = run_flash(FLASH_PROGRAM, arguments, kRunLimitMs, session.folder().path("output.txt"));
    const auto results = matching_lines(run.out, R"(\[SUCCESS\])");
    const std::string size = std::to_string(pieces * path.piece_size);
    const std::regex last_rate(R"(\[SPEED\] )" + size + " Bytes/" + size + " Bytes");
    if (!run.finished || results.empty() || session.device().stop() != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    state.SetIterationTime(stamp_ms(results.front()) / kMillisPerSecond);
    state.counters["from_image_s"] = measure(run.out, kTeseoImageBegins, kResultLine).seconds;
    state.counters["after_image_s"] = measure(run.out, last_rate, kResultLine).seconds;
  }
}

[[maybe_unused]] const bool kTeseoOrdinaryRegistered = [] {
  const teseo_chip_path paths[] = {
      {"sta8100", "HX8TAI", 16384, {"-t", "normal"}, {kTeseoBaud, kTeseoPageHighestBaud}},
      {"sta9100", "HX8TAB", 5120, {}, {kTeseoBaud}},
  };
  for (const teseo_chip_path& path : paths) {
    for (const int baud : path.page_bauds) {
      for (const bool paced : {true, false}) {
        for (const std::size_t pieces : {1, 2, 4, 16, 64}) {
          const std::string name = std::string("TeseoOrdinaryModule/") + path.chip + "/" + std::to_string(pieces) +
                                   "_pieces/" + std::to_string(baud) + (paced ? "/paced" : "/unpaced");
          benchmark::RegisterBenchmark(name.c_str(), TeseoOrdinaryModule, path, pieces, baud, paced)
              ->UseManualTime()
              ->Iterations(1)
              ->Repetitions(3)
              ->Unit(benchmark::kSecond);
        }
      }
    }
  }
  return true;
}();

}  // namespace

// Each run takes as long as the line needs (about 12 and 24 seconds); three of each tell a busy machine's
// stalls from the flasher's own pace.
BENCHMARK(EvaluationBoardAt921600)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Kt5030DownloadFirmwareAt460800)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
// About 15 and 12 seconds: the DA, the erase and the image.
BENCHMARK(Ag3335At921600)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Ag3352At921600)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
// About 11 seconds each: 480 KiB at 46,080 bytes per second.
BENCHMARK(Hd8xx0BootModeAt460800)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Hd8xx0UserModeAt460800)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Hd8xx0MasterAt460800)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
// About 23 seconds each: 256 KiB at 11,520 bytes per second (10,473 on the controller's line).
BENCHMARK(Sta8100FlasherAt115200)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Sta8100AreaAt115200)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Sta9100At115200)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(Sta8100ControllerBootloaderAt115200)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
