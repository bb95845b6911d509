// The NMEA path over real captures: extract (byte by byte, and in blocks), classify and parse every sentence,
// beside a bare memchr scan of the same bytes.
#include "lumo_nmea.h"
#include "lumo_scan_baseline.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr const char* kF9pCapture = "gpsd/ublox-zed-f9p-nmea.log";
constexpr const char* kRtkCapture = "gpsd/nmea-rtk.log";

std::string capture(const char* name) {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR "/") + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One record per sentence type, reused like the front end's members.
struct Records {
  LUMO_NMEA_Base_T base;
  LUMO_NMEA_RMC_T rmc;
  LUMO_NMEA_GGA_T gga;
  LUMO_NMEA_GNS_T gns;
  LUMO_NMEA_GSA_T gsa;
  LUMO_NMEA_GSV_T gsv;
  LUMO_NMEA_VTG_T vtg;
  LUMO_NMEA_GLL_T gll;
  LUMO_NMEA_ZDA_T zda;
  LUMO_NMEA_GRS_T grs;
};

void parse(Records& r, const char* text, uint16_t len) {
  LUMO_Get_NMEA_Base(&r.base, text, len);
  switch (r.base.type) {
    case LUMO_NMEA_TYPE_RMC:
      LUMO_Parser_RMC(&r.rmc, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_GGA:
      LUMO_Parser_GGA(&r.gga, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_GNS:
      LUMO_Parser_GNS(&r.gns, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_GSA:
      LUMO_Parser_GSA(&r.gsa, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_GSV:
      LUMO_Parser_GSV(&r.gsv, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_VTG:
      LUMO_Parser_VTG(&r.vtg, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_GLL:
      LUMO_Parser_GLL(&r.gll, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_ZDA:
      LUMO_Parser_ZDA(&r.zda, &r.base, text, len);
      break;
    case LUMO_NMEA_TYPE_GRS:
      LUMO_Parser_GRS(&r.grs, &r.base, text, len);
      break;
    default:
      break;
  }
}

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// What follows a byte that completed a sentence or was refused: the sentence parsed, the state reset.
void settle(Records& records, LUMO_NMEA_StateMachine_T& s, int result, int64_t& sentences) {
  if (s.done) {
    if (s.kind == LUMO_NMEA_KIND_STANDARD) parse(records, s.text, s.length);
    ++sentences;
    LUMO_Reset_NMEA_State(&s);
  } else if (result != LUMO_OK) {
    LUMO_Reset_NMEA_State(&s);
  }
}

// Extraction, classification and parsing of a whole capture, fed by feed(state, data, size, on_result).
template <typename Feed>
void run_decoder(benchmark::State& state, const char* name, Feed feed) {
  const std::string bytes = capture(name);
  auto records = std::make_unique<Records>();
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  int64_t sentences = 0;
  const auto on_result = [&](int result) { settle(*records, s, result, sentences); };
  scan_baseline::run_against_scan(state, bytes_of(bytes), bytes.size(), scan_baseline::kNmeaStart, [&] {
    feed(s, bytes_of(bytes), bytes.size(), on_result);
    benchmark::DoNotOptimize(records.get());
  });
  state.counters["sentences/s"] = benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}

// One exported call per byte, as the program's NMEA front end feeds the extractor.
void BM_NmeaExtractClassifyParse(benchmark::State& state, const char* name) {
  run_decoder(state, name, [](LUMO_NMEA_StateMachine_T& s, const uint8_t* data, size_t size, const auto& on_result) {
    for (size_t i = 0; i < size; ++i) on_result(LUMO_NMEA_Extract(&s, data[i]));
  });
}
BENCHMARK_CAPTURE(BM_NmeaExtractClassifyParse, f9p, kF9pCapture)->UseManualTime();
BENCHMARK_CAPTURE(BM_NmeaExtractClassifyParse, rtk, kRtkCapture)->UseManualTime();

// The same work with the buffer handed to the extractor as a block: one call per sentence or error.
void BM_NmeaBlockExtractClassifyParse(benchmark::State& state, const char* name) {
  run_decoder(state, name, [](LUMO_NMEA_StateMachine_T& s, const uint8_t* data, size_t size, const auto& on_result) {
    for (size_t offset = 0; offset < size;) {
      size_t taken = 0;
      const int result = LUMO_NMEA_Extract_Bytes(&s, data + offset, size - offset, &taken);
      offset += taken;
      on_result(result);
    }
  });
}
BENCHMARK_CAPTURE(BM_NmeaBlockExtractClassifyParse, f9p, kF9pCapture)->UseManualTime();
BENCHMARK_CAPTURE(BM_NmeaBlockExtractClassifyParse, rtk, kRtkCapture)->UseManualTime();

void BM_NmeaScanMemchr(benchmark::State& state, const char* name) {
  const std::string bytes = capture(name);
  scan_baseline::run_scan(state, bytes_of(bytes), bytes.size(), scan_baseline::kNmeaStart);
}
BENCHMARK_CAPTURE(BM_NmeaScanMemchr, f9p, kF9pCapture);
BENCHMARK_CAPTURE(BM_NmeaScanMemchr, rtk, kRtkCapture);

}  // namespace
