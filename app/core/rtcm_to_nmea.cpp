#include "rtcm_to_nmea.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "lumo_rtcm3_bridge.h"

namespace {

constexpr int kTimeDecimals = 3;
constexpr int kEphemerisTimeDecimals = 0;
constexpr double kNmeaSnrUnit = 0.001;  // dB-Hz
constexpr uint8_t kRover = 1;       // receiver number of the engine's rover records
// Worst cases of the items of text that are not sentences (bytes with the terminator). A line whose numbers
// are too large for its worst case (no decoded message carries such values) is cut at it.
constexpr std::size_t kHeaderMax = 96;
constexpr std::size_t kEphemerisLineMax = 192;
constexpr std::size_t kObservationLineMax = 192;

// Appends to a fixed text buffer while each item's worst case fits into what is left; after the first item
// that does not fit, nothing more is appended.
class TextBuffer {
 public:
  TextBuffer(char* text, std::size_t size) : text_(text), size_(size) { text_[0] = '\0'; }

  void printf(std::size_t worst, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    if (!reserve(worst)) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text_ + used_, worst, format, args);
    va_end(args);
    if (n > 0) used_ += static_cast<std::size_t>(n) < worst ? static_cast<std::size_t>(n) : worst - 1;
  }

  // writer(char* at) writes at most `worst` bytes and returns the characters written.
  template <typename Writer>
  void write(std::size_t worst, Writer writer) {
    if (!reserve(worst)) return;
    const int n = writer(text_ + used_);
    if (n > 0) used_ += static_cast<std::size_t>(n);
  }

 private:
  bool reserve(std::size_t worst) {
    if (full_ || size_ - used_ < worst) full_ = true;
    return !full_;
  }

  char* text_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool full_ = false;
};

// The engine's options in the converter: single point, all systems, up to three frequencies.
LUMO_PRCOPT_S converterOptions() {
  LUMO_PRCOPT_S options = LUMO_prcopt_default;
  options.mode = LUMO_PMODE_SINGLE;
  options.freq_count = LUMO_NFREQ;
  options.nav_systems = LUMO_SYS_ALL;
  return options;
}

// The ephemeris line's values: broadcast records carry an IODC and a transmission time, GLONASS ones the
// time of their frame instead and no IODC.
struct EphemerisLine {
  LUMO_TIME_S toe, ttr;
  int iode, iodc, svh, week;
};

bool ephemerisLine(const LUMO_RTCM_S& decoder, EphemerisLine& line) {
  const int sat = decoder.ephsat;
  int prn = 0;
  if (sat < 1 || sat > LUMO_MAXSAT) return false;
  if (LUMO_satsys(sat, &prn) == LUMO_SYS_GLO) {
    if (!decoder.nav.geph || prn < 1 || prn > decoder.nav.ngmax) return false;
    const LUMO_GEPH_S& g = decoder.nav.geph[prn - 1];
    line = {g.toe, g.tof, g.iode, 0, g.svh, 0};
    LUMO_time2gpst(g.toe, &line.week);
    return true;
  }
  const int index = sat - 1 + (decoder.ephset ? LUMO_MAXSAT : 0);
  if (!decoder.nav.eph || index >= decoder.nav.nmax) return false;
  const LUMO_EPH_S& e = decoder.nav.eph[index];
  line = {e.toe, e.ttr, e.iode, e.iodc, e.svh, e.week};
  return true;
}

}  // namespace

RtcmToNmea::RtcmToNmea() : options_(converterOptions()) { initialise(); }

RtcmToNmea::~RtcmToNmea() { release(); }

void RtcmToNmea::reset() {
  release();
  initialise();
}

void RtcmToNmea::initialise() {
  LUMO_init_rtcm(&decoder_);
  decoder_.outtype = 1;
  LUMO_rtkinit(&rtk_, &options_);
  text_[0] = '\0';
}

void RtcmToNmea::release() {
  LUMO_free_rtcm(&decoder_);
  LUMO_rtkfree(&rtk_);
}

int RtcmToNmea::update(LUMO_RTCM3_MSG_Base_T* message) { return LUMO_RTCM3_UpdateRTKLIB(message, &decoder_); }

bool RtcmToNmea::writeText(int result) {
  if (result == kEphemeris) {
    writeEphemeris();
    return true;
  }
  return result == kObservationEpoch && writeObservations();
}

void RtcmToNmea::writeEphemeris() {
  TextBuffer text(text_.data(), text_.size());
  text.printf(kHeaderMax, "\n[EPH Get Time:%s]\n", LUMO_time_str(decoder_.time, kTimeDecimals));
  EphemerisLine line{};
  if (!ephemerisLine(decoder_, line)) return;
  char id[LUMO_SATID_SIZE], toe[LUMO_TIME_STR_SIZE], ttr[LUMO_TIME_STR_SIZE];
  LUMO_satno2id(decoder_.ephsat, id);
  LUMO_time2str(line.toe, toe, kEphemerisTimeDecimals);
  LUMO_time2str(line.ttr, ttr, kEphemerisTimeDecimals);
  text.printf(kEphemerisLineMax, "%-3s : toe:%s ttr:%s iode:%3d iodc:%3d svh:%02x week:%5d\n", id, toe, ttr,
              line.iode, line.iodc, static_cast<unsigned>(line.svh), line.week);
}

bool RtcmToNmea::writeObservations() {
  const LUMO_OBS_S& obs = decoder_.obs;
  if (obs.n <= 0 || !obs.data) return false;
  TextBuffer text(text_.data(), text_.size());
  text.printf(kHeaderMax, "\n[OBS Get Time:%s  Nsat:%d]\n", LUMO_time_str(decoder_.time, kTimeDecimals), obs.n);
  // The decoder leaves the receiver number 0; the engine solves only records that name the rover, and a
  // stream comes from one receiver.
  for (int k = 0; k < obs.n; ++k) obs.data[k].rcv = kRover;
  LUMO_rtkpos(&rtk_, obs.data, obs.n, &decoder_.nav);
  if (rtk_.sol.status == LUMO_SOLQ_NONE) return false;
  text.write(LUMO_NMEA_MAXLEN, [this](char* at) { return LUMO_outnmea_gga(at, &rtk_.sol); });
  text.write(LUMO_NMEA_GSV_EX_MAX(obs.n),
             [&](char* at) { return LUMO_outnmea_gsv_ex(at, &rtk_.sol, rtk_.ssat, obs.data, obs.n); });
  for (int k = 0; k < obs.n; ++k) {
    const LUMO_OBS_DATA_S& o = obs.data[k];
    char time[LUMO_TIME_STR_SIZE], id[LUMO_SATID_SIZE];
    LUMO_time2str(o.time, time, kTimeDecimals);
    LUMO_satno2id(o.sat, id);
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      if (o.SNR[slot] == 0) continue;
      text.printf(kObservationLineMax, "(%2d) %s %-3s rcv:%d L:%13.3f P:%13.3f LLI:%d code:%s CN0:%3.1f\n", k + 1,
                  time, id, o.rcv, o.L[slot], o.P[slot], o.LLI[slot], LUMO_code2obs(o.code[slot]),
                  o.SNR[slot] * kNmeaSnrUnit);
    }
  }
  return true;
}
