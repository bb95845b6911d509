// The encoder against real frames, byte for byte with the CRC: the ephemeris and descriptor frames of the NTRIP
// capture decoded and encoded again; its legacy observation frames and 1230 rebuilt from the values pyrtcm lists
// for them; the four full-mask frames of pygpsdata-1230.bin.
#include "pyrtcm_listing.hpp"
#include "reference_values.hpp"
#include "rtcm3_frames.hpp"
#include "rtcm_decoder_fixture.hpp"
#include "support/rtcm3_streams.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using rtcm3_streams::Bytes;
using rtcm3_streams::Record;
using rtcm3_test::Listed;

constexpr const char* kCapture = "pygpsdata-NTRIP-USCL00CHL0.log";
constexpr int kCaptureWeek = 2305;  // GPS week of the capture (1019 week 257 after two roll-overs)
using reference::kLightMs;
constexpr double kGlonassAmbiguityUnit = 599584.916;
using reference::kLightSpeed;

LUMO_TIME_S capture_date() { return rtcm3_test::utc(2024, 3, 15, 16, 35); }

std::vector<Bytes> capture_frames(const std::string& name) {
  int errors = 0;
  std::vector<Bytes> frames =
      rtcm3_streams::extract_frames(rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/pyrtcm/" + name), &errors);
  EXPECT_EQ(errors, 0) << name;
  return frames;
}

uint32_t number_of(const Bytes& frame) { return LUMO_Get_Bit_U(frame.data(), 24, 12); }

const Bytes& first_frame(const std::vector<Bytes>& frames, uint32_t number) {
  for (const Bytes& f : frames) {
    if (number_of(f) == number) return f;
  }
  static const Bytes kNone;
  ADD_FAILURE() << "no frame " << number;
  return kNone;
}

TEST(Rtcm3EncoderCapture, DecodedEphemeridesAndDescriptorsEncodeToTheSameFrames) {
  rtcm3_test::PinnedClock clock(capture_date());
  const std::vector<Bytes> frames = capture_frames(kCapture);
  for (uint32_t number : {1019u, 1042u, 1045u, 1046u, 1007u, 1008u, 1033u}) {
    const Bytes& original = first_frame(frames, number);
    Record r;
    int status = 0;
    for (uint8_t b : original) status = LUMO_input_rtcm3(r.get(), b);
    ASSERT_GT(status, 0) << number;
    EXPECT_EQ(rtcm3_streams::frame(r.get(), static_cast<int>(number)), original) << number;
  }
}

// The least lock time (s) whose legacy lock time indicator is i.
double least_lock_time(int i) {
  if (i < 24) return i;
  if (i < 48) return 2 * i - 24;
  if (i < 72) return 4 * i - 120;
  if (i < 96) return 8 * i - 408;
  if (i < 120) return 16 * i - 1176;
  if (i < 127) return 32 * i - 3096;
  return 937;
}

std::string satellite_key(const std::string& field, int i) { return field + "_" + (i < 10 ? "0" : "") + std::to_string(i); }

// Observation records from which the listed frame's fields follow: slot 0 the L1 values, slot 1 the L2 values,
// the lock-time references as old as the indicators say.
void build_legacy(const Listed& l, LUMO_TIME_S time, LUMO_RTCM_S* rtcm) {
  const bool glonass = l.msg >= 1009;
  const std::string prn = glonass ? "DF038" : "DF009", l1_code = glonass ? "DF039" : "DF010",
                    pr1 = glonass ? "DF041" : "DF011", ppr1 = glonass ? "DF042" : "DF012",
                    lock1 = glonass ? "DF043" : "DF013", ambiguity = glonass ? "DF044" : "DF014",
                    cnr1 = glonass ? "DF045" : "DF015", l2_code = glonass ? "DF046" : "DF016",
                    pr21 = glonass ? "DF047" : "DF017", ppr2 = glonass ? "DF048" : "DF018",
                    lock2 = glonass ? "DF049" : "DF019", cnr2 = glonass ? "DF050" : "DF020";
  const char* gps_l2_codes[] = {"2C", "2P", "2D", "2W"};
  const double unit = glonass ? kGlonassAmbiguityUnit : kLightMs;
  rtcm->staid = static_cast<int>(l.number("DF003"));
  rtcm->time = time;
  rtcm->obs.n = static_cast<int>(l.number(glonass ? "DF035" : "DF006"));
  for (int i = 1; i <= rtcm->obs.n; ++i) {
    auto value = [&](const std::string& field) {
      const std::string text = l.text(satellite_key(field, i));
      return text.empty() ? 0.0 : std::stod(text);
    };
    LUMO_OBS_DATA_S& o = rtcm->obs.data[i - 1];
    o = LUMO_OBS_DATA_S{};
    o.time = time;
    const int slot = static_cast<int>(value(prn));
    o.sat = static_cast<uint8_t>(LUMO_satno(glonass ? LUMO_SYS_GLO : LUMO_SYS_GPS, slot));
    double f1 = 1575.42e6, f2 = 1227.6e6;
    if (glonass) {
      const int channel = static_cast<int>(value("DF040")) - 7;
      rtcm->nav.glo_fcn[slot - 1] = channel + 8;
      f1 = 1602e6 + channel * 0.5625e6;
      f2 = 1246e6 + channel * 0.4375e6;
    }
    o.code[0] = LUMO_obs2code(value(l1_code) ? "1P" : "1C");
    o.P[0] = value(ambiguity) * unit + value(pr1);
    o.L[0] = (o.P[0] + value(ppr1)) / (kLightSpeed / f1);
    o.SNR[0] = static_cast<uint16_t>(std::lround(value(cnr1) * 1000.0));
    rtcm->lltime[o.sat - 1][0] = LUMO_timeadd(time, -least_lock_time(static_cast<int>(value(lock1))));
    rtcm->lltime[o.sat - 1][1] = LUMO_timeadd(time, -least_lock_time(static_cast<int>(value(lock2))));
    if (l.msg - (glonass ? 1008 : 1000) >= 3) {  // the dual-frequency messages 1003, 1004, 1011, 1012
      const int indicator = static_cast<int>(value(l2_code));
      o.code[1] = LUMO_obs2code(glonass ? (indicator ? "2P" : "2C") : gps_l2_codes[indicator]);
      if (value(pr21) != -163.84) o.P[1] = o.P[0] + value(pr21);
      if (value(ppr2) != -262.144) o.L[1] = (o.P[0] + value(ppr2)) / (kLightSpeed / f2);
      o.SNR[1] = static_cast<uint16_t>(std::lround(value(cnr2) * 1000.0));
    }
  }
}

TEST(Rtcm3EncoderCapture, LegacyObservationsRebuiltFromTheListedValues) {
  const std::vector<Bytes> frames = capture_frames(kCapture);
  int rebuilt = 0;
  LUMO_TIME_S gps_epoch = {};
  for (const Listed& l : rtcm3_test::read_listing()) {
    if (l.stream != kCapture || !((l.msg >= 1001 && l.msg <= 1004) || (l.msg >= 1009 && l.msg <= 1012))) continue;
    // GLONASS frames carry the Moscow time of day of the GPS epoch listed before them.
    if (l.msg <= 1004) gps_epoch = LUMO_gpst2time(kCaptureWeek, l.number("DF004") / 1000.0);
    Record r;
    build_legacy(l, gps_epoch, r.get());
    EXPECT_EQ(rtcm3_streams::frame(r.get(), static_cast<int>(l.msg), 0, static_cast<int>(l.number("DF005"))),
              first_frame(frames, l.msg))
        << l.msg;
    ++rebuilt;
  }
  EXPECT_EQ(rebuilt, 8);
}

TEST(Rtcm3EncoderCapture, GlonassBiasFramesRebuilt) {
  struct Case {
    const char* stream;
    size_t frames;  // the leading frames with all four biases present
    int indicator;
  };
  for (const Case& c : {Case{kCapture, 1, 1}, Case{"pygpsdata-1230.bin", 4, 0}}) {
    std::vector<Bytes> frames;
    for (const Bytes& f : capture_frames(c.stream)) {
      if (number_of(f) == 1230) frames.push_back(f);
    }
    ASSERT_GE(frames.size(), c.frames) << c.stream;
    Record r;
    r->sta.glo_cp_align = c.indicator;
    for (size_t i = 0; i < c.frames; ++i) EXPECT_EQ(rtcm3_streams::frame(r.get(), 1230), frames[i]) << c.stream << " " << i;
  }
}

}  // namespace
