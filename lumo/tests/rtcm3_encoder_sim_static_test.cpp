// RINEX records of the simulated static data set through the encoder and back through the byte-wise decoder:
// one stream per MSM type with the station messages and GLONASS ephemerides, and every ephemerides of the
// navigation files through its message.
#include "reference_values.hpp"
#include "rinex_support.hpp"
#include "rtcm3_ephemeris_round_trip.hpp"
#include "rtcm_decoder_fixture.hpp"
#include "support/rtcm3_streams.hpp"

#include "lumo_rtcm3_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using rtcm3_streams::Bytes;
using rtcm3_streams::Record;
using rtcm3_encoder_test::RoundTrip;

using reference::kLightSpeed;
using reference::kLightMs;
constexpr const char* kNavigationFiles[] = {"Spirent_RINEX_GN.23N", "Spirent_RINEX_RN.23G", "Spirent_RINEX_EN.23L",
                                            "Spirent_RINEX_CN.23C"};

LUMO_TIME_S data_date() { return rtcm3_test::utc(2023, 1, 8, 12); }  // the middle of the data's hours

std::string sim_path(const std::string& name) { return rinex_test::data_path("sim-static/" + name); }

// The observation file with its header's station, and the navigation files in file order.
struct SimStatic {
  std::unique_ptr<rinex_test::Records> obs = rinex_test::make_records();
  std::unique_ptr<rinex_test::Records> nav = rinex_test::make_records();
  SimStatic() {
    EXPECT_EQ(obs->read(sim_path("Iono-none_tropo-none/Spirent_RINEX_MO.obs")), 1);
    for (const char* name : kNavigationFiles) EXPECT_EQ(nav->read(sim_path(name)), 1) << name;
  }
};

// Half a unit of the last bit of each decoded observation, by MSM type (m, m, m/s, 0.001 dB-Hz).
struct Resolution {
  double pseudorange, phase, rate, snr;
};
Resolution resolution(int msm) {
  constexpr double kSnrRounding = 0.5;  // the decoder rounds to 0.001 dB-Hz
  if (msm >= 6) return {std::ldexp(kLightMs, -30), std::ldexp(kLightMs, -32), 0.00005, 1000.0 / 32 + kSnrRounding};
  return {std::ldexp(kLightMs, -25), std::ldexp(kLightMs, -30), 0.00005, 500.0 + kSnrRounding};
}

// The slot of a record holding a code, -1 when none does.
int slot_of(const LUMO_OBS_DATA_S& o, uint8_t code) {
  for (int s = 0; s < LUMO_NSLOT; ++s) {
    if (o.code[s] == code) return s;
  }
  return -1;
}

// Compares one decoded epoch with the RINEX records of that epoch; returns the values compared. MSM1-3 carry
// ranges modulo one light-millisecond: the whole milliseconds come back from the RINEX pseudorange.
int compare_epoch(const LUMO_RTCM_S* decoded, const std::vector<const LUMO_OBS_DATA_S*>& rinex, int msm,
                  const LUMO_NAV_S& nav) {
  const Resolution res = resolution(msm);
  int compared = 0;
  for (int i = 0; i < decoded->obs.n; ++i) {
    const LUMO_OBS_DATA_S& d = decoded->obs.data[i];
    const LUMO_OBS_DATA_S* truth = nullptr;
    for (const LUMO_OBS_DATA_S* r : rinex) truth = r->sat == d.sat ? r : truth;
    if (!truth) {
      ADD_FAILURE() << "satellite " << int{d.sat} << " is not in the RINEX epoch";
      continue;
    }
    for (int s = 0; s < LUMO_NSLOT; ++s) {
      if (!d.code[s]) continue;
      const int t = slot_of(*truth, d.code[s]);
      if (t < 0) {
        ADD_FAILURE() << int{d.sat} << " " << LUMO_code2obs(d.code[s]) << " is not in the RINEX record";
        continue;
      }
      const std::string what = std::to_string(d.sat) + " " + LUMO_code2obs(d.code[s]) + " MSM" + std::to_string(msm);
      const double lambda = kLightSpeed / LUMO_sat2freq(d.sat, d.code[s], &nav);
      const double range = d.P[s] != 0.0 ? d.P[s] : d.L[s] * lambda;
      const double whole_ms = msm <= 3 ? std::round((truth->P[t] - range) / kLightMs) * kLightMs : 0.0;
      if (d.P[s] != 0.0) {
        EXPECT_NEAR(d.P[s] + whole_ms, truth->P[t], res.pseudorange + 1e-9) << what;
        ++compared;
      }
      if (d.L[s] != 0.0) {
        const double cycles = d.L[s] + whole_ms / lambda - truth->L[t];
        EXPECT_LE(std::fabs(cycles - std::round(cycles)) * lambda, res.phase + 1e-9) << what;
        ++compared;
      }
      if (d.D[s] != 0.0f) {
        const double float_step = std::fabs(truth->D[t]) * 1.2e-7;  // Doppler is kept in single precision
        EXPECT_NEAR(d.D[s], truth->D[t], res.rate / lambda + 2 * float_step) << what;
        ++compared;
      }
      if (msm >= 4) {
        EXPECT_NEAR(d.SNR[s], truth->SNR[t], res.snr) << what;
      }
    }
  }
  return compared;
}

TEST(Rtcm3EncoderSimStatic, EveryMsmStreamDecodesToTheRinexValues) {
  rtcm3_test::PinnedClock clock(data_date());
  SimStatic sim;
  const LUMO_OBS_S& obs = sim.obs->obs;
  for (int msm = 1; msm <= 7; ++msm) {
    SCOPED_TRACE("MSM" + std::to_string(msm));
    rtcm3_streams::StreamOptions options;
    options.msm = msm;
    const rtcm3_streams::Stream stream = rtcm3_streams::rinex_stream(obs, sim.nav->nav, sim.obs->sta, options);
    const Bytes bytes = stream.bytes();
    int errors = 0;
    EXPECT_EQ(rtcm3_streams::extract_frames(bytes, &errors).size(), stream.frames.size());
    EXPECT_EQ(errors, 0);

    Record decoder;
    size_t epochs = 0;
    int compared = 0, first = 0;
    for (uint8_t b : bytes) {
      if (LUMO_input_rtcm3(decoder.get(), b) != 1) continue;
      ASSERT_LT(epochs, stream.epochs.size());
      EXPECT_EQ(LUMO_timediff(decoder->time, stream.epochs[epochs]), 0.0);
      std::vector<const LUMO_OBS_DATA_S*> rinex;
      for (; first < obs.n && LUMO_timediff(obs.data[first].time, stream.epochs[epochs]) == 0.0; ++first) {
        rinex.push_back(&obs.data[first]);
      }
      compared += compare_epoch(decoder.get(), rinex, msm, decoder->nav);
      ++epochs;
    }
    EXPECT_EQ(epochs, stream.epochs.size());
    EXPECT_GT(compared, 2000);

    const LUMO_STA_S& sent = sim.obs->sta;
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(decoder->sta.pos[k], sent.pos[k] + 1e-9);
      EXPECT_LT(sent.pos[k] - decoder->sta.pos[k], 1e-4);
    }
    EXPECT_STREQ(decoder->sta.antdes, sent.antdes);
    EXPECT_STREQ(decoder->sta.antsno, sent.antsno);
    EXPECT_STREQ(decoder->sta.rectype, sent.rectype);
    EXPECT_STREQ(decoder->sta.recver, sent.recver);
    EXPECT_STREQ(decoder->sta.recsno, sent.recsno);
  }
}

TEST(Rtcm3EncoderSimStatic, EveryEphemerisComesBackThroughItsMessage) {
  rtcm3_test::PinnedClock clock(data_date());
  SimStatic sim;
  const LUMO_NAV_S& nav = sim.nav->nav;
  ASSERT_EQ(nav.n + nav.ng, 1138);
  RoundTrip trip;
  for (int i = 0; i < nav.n; ++i) {
    const LUMO_EPH_S& eph = nav.eph[i];
    switch (LUMO_satsys(eph.sat, nullptr)) {
      case LUMO_SYS_GPS: trip.expect(eph, 1019); break;
      case LUMO_SYS_BDS: trip.expect(eph, 1042); break;
      case LUMO_SYS_GAL:
        // The decoder gives Galileo ephemerides the data sources of their message.
        for (auto [type, code] : {std::pair{1045, 258}, std::pair{1046, 517}}) {
          const LUMO_EPH_S* back = trip.expect(eph, type);
          EXPECT_EQ(back ? back->code : 0, code);
        }
        break;
      default: ADD_FAILURE() << "satellite " << eph.sat;
    }
  }
  for (int i = 0; i < nav.ng; ++i) {
    const LUMO_GEPH_S& g = nav.geph[i];
    const LUMO_GEPH_S* decoded = trip.run(g);
    ASSERT_NE(decoded, nullptr) << "satellite " << g.sat;
    const LUMO_GEPH_S& back = *decoded;
    EXPECT_EQ(back.frq, g.frq);
    EXPECT_EQ(back.svh & 1, g.svh & 1);
    EXPECT_EQ(back.age, g.age);
    EXPECT_EQ(LUMO_timediff(back.toe, g.toe), 0.0);
    EXPECT_LE(std::fabs(LUMO_timediff(back.tof, g.tof)), 15.0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(std::fabs(back.pos[k] - g.pos[k]), std::ldexp(1000.0, -12));
      EXPECT_LE(std::fabs(back.vel[k] - g.vel[k]), std::ldexp(1000.0, -21));
      EXPECT_LE(std::fabs(back.acc[k] - g.acc[k]), std::ldexp(1000.0, -31));
    }
    EXPECT_LE(std::fabs(back.taun - g.taun), std::ldexp(1.0, -31));
    EXPECT_LE(std::fabs(back.gamn - g.gamn), std::ldexp(1.0, -41));
    EXPECT_LE(std::fabs(back.dtaun - g.dtaun), std::ldexp(1.0, -31));
  }
}

// Message 63 is 1042 under another number: the 1042 parser reads the same fields from both.
TEST(Rtcm3EncoderSimStatic, Message63CarriesThe1042Fields) {
  SimStatic sim;
  const LUMO_NAV_S& nav = sim.nav->nav;
  Record encoder;
  int compared = 0;
  for (int i = 0; i < nav.n; ++i) {
    if (LUMO_satsys(nav.eph[i].sat, nullptr) != LUMO_SYS_BDS) continue;
    encoder->nav.eph[nav.eph[i].sat - 1] = nav.eph[i];
    encoder->ephsat = nav.eph[i].sat;
    LUMO_RTCM3_MSG_1042_T parsed[2];
    int k = 0;
    for (int type : {63, 1042}) {
      const Bytes frame = rtcm3_streams::frame(encoder.get(), type);
      LUMO_RTCM3_MSG_Base_T base;
      ASSERT_EQ(LUMO_Get_RTCM3_Base(&base, frame.data(), static_cast<uint16_t>(frame.size())), LUMO_OK);
      EXPECT_EQ(base.msg_num, static_cast<uint32_t>(type));
      LUMO_Parser_RTCM3_1042(&parsed[k++], &base, base.frame, base.frame_length);
    }
#define LUMO_TEST_SAME_FIELD(type, name, bits, kind, scale, rule)                    \
  EXPECT_TRUE(parsed[0].name.present && parsed[1].name.present) << #name;            \
  EXPECT_EQ(parsed[0].name.raw, parsed[1].name.raw) << #name;
    LUMO_RTCM3_1042_FIELDS(LUMO_TEST_SAME_FIELD)
#undef LUMO_TEST_SAME_FIELD
    ++compared;
  }
  EXPECT_EQ(compared, 135);
}

}  // namespace
