// RINEX records of the simulated static data set through the encoder and back through the byte-wise decoder:
// one stream per MSM type with the station messages and GLONASS ephemerides, and every ephemerides of the
// navigation files through its message.
#include "rinex_support.hpp"
#include "rtcm_decoder_fixture.hpp"
#include "support/rtcm3_streams.hpp"

#include "lumo_rtcm3_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using rtcm3_streams::Bytes;
using rtcm3_streams::Record;

constexpr double kLightSpeed = 299792458.0;
constexpr double kLightMs = 299792.458;
constexpr double kPi = 3.1415926535898;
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
      if (msm >= 4) EXPECT_NEAR(d.SNR[s], truth->SNR[t], res.snr) << what;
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

// One value of an ephemeris and the largest difference its message allows (half its last bit).
struct Check {
  const char* name;
  std::function<double(const LUMO_EPH_S&)> value;
  double tolerance;
};

// The resolutions in which the Kepler messages differ.
struct KeplerBits {
  int clock0, clock1, clock2;  // af0, af1, af2: 2^-n s, s/s, s/s^2
  int rate;                    // delta n and the rate of the node: 2^-n semicircles/s
  int crs, cuc;                // Crs/Crc 2^-n m, Cuc/Cus/Cic/Cis 2^-n rad
  double time;                 // toc and toe step, s
  int iode;                    // bits of the issue of data (the simulator's GPS IODEs pass 8 bits)
};

std::vector<Check> kepler_checks(const KeplerBits& b) {
  auto half = [](int n) { return std::ldexp(1.0, -n - 1); };
  auto seconds = [](LUMO_TIME_S t) { return static_cast<double>(t.time) + t.sec; };
  return {
      {"toe", [=](const LUMO_EPH_S& e) { return seconds(e.toe); }, b.time / 2},
      {"toes", [](const LUMO_EPH_S& e) { return e.toes; }, b.time / 2},
      {"toc", [=](const LUMO_EPH_S& e) { return seconds(e.toc); }, b.time / 2},
      {"week", [](const LUMO_EPH_S& e) { return e.week; }, 0},
      {"f0", [](const LUMO_EPH_S& e) { return e.f0; }, half(b.clock0)},
      {"f1", [](const LUMO_EPH_S& e) { return e.f1; }, half(b.clock1)},
      {"f2", [](const LUMO_EPH_S& e) { return e.f2; }, half(b.clock2)},
      {"sqrt A", [](const LUMO_EPH_S& e) { return std::sqrt(e.A); }, half(19)},
      {"e", [](const LUMO_EPH_S& e) { return e.e; }, half(33)},
      {"i0", [](const LUMO_EPH_S& e) { return e.i0; }, half(31) * kPi},
      {"OMG0", [](const LUMO_EPH_S& e) { return e.OMG0; }, half(31) * kPi},
      {"omg", [](const LUMO_EPH_S& e) { return e.omg; }, half(31) * kPi},
      {"M0", [](const LUMO_EPH_S& e) { return e.M0; }, half(31) * kPi},
      {"deln", [=](const LUMO_EPH_S& e) { return e.deln; }, half(b.rate) * kPi},
      {"OMGd", [=](const LUMO_EPH_S& e) { return e.OMGd; }, half(b.rate) * kPi},
      {"idot", [](const LUMO_EPH_S& e) { return e.idot; }, half(43) * kPi},
      {"crs", [](const LUMO_EPH_S& e) { return e.crs; }, half(b.crs)},
      {"crc", [](const LUMO_EPH_S& e) { return e.crc; }, half(b.crs)},
      {"cuc", [](const LUMO_EPH_S& e) { return e.cuc; }, half(b.cuc)},
      {"cus", [](const LUMO_EPH_S& e) { return e.cus; }, half(b.cuc)},
      {"cic", [](const LUMO_EPH_S& e) { return e.cic; }, half(b.cuc)},
      {"cis", [](const LUMO_EPH_S& e) { return e.cis; }, half(b.cuc)},
      {"iode", [=](const LUMO_EPH_S& e) { return e.iode % (1 << b.iode); }, 0},
      {"sva", [](const LUMO_EPH_S& e) { return e.sva; }, 0},
  };
}

// The extra values of each message beyond the common Kepler set.
std::vector<Check> message_checks(int type) {
  auto half = [](int n) { return std::ldexp(1.0, -n - 1); };
  std::vector<Check> c;
  switch (type) {
    case 1019:
      c = kepler_checks({31, 43, 55, 43, 5, 29, 16, 8});
      c.push_back({"tgd", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(31)});
      break;
    case 1042:
      c = kepler_checks({33, 50, 66, 43, 6, 31, 8, 5});
      c.push_back({"tgd1", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, 0.05e-9});
      c.push_back({"tgd2", [](const LUMO_EPH_S& e) { return e.tgd[1]; }, 0.05e-9});
      c.push_back({"aodc", [](const LUMO_EPH_S& e) { return e.iodc; }, 0});
      c.push_back({"health", [](const LUMO_EPH_S& e) { return e.svh & 1; }, 0});
      return c;
    case 1045:
      c = kepler_checks({34, 46, 59, 43, 5, 29, 60, 10});
      c.push_back({"bgd E5a", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(32)});
      c.push_back({"E5a health", [](const LUMO_EPH_S& e) { return e.svh & 0x38; }, 0});
      return c;
    case 1046:
      c = kepler_checks({34, 46, 59, 43, 5, 29, 60, 10});
      c.push_back({"bgd E5a", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(32)});
      c.push_back({"bgd E5b", [](const LUMO_EPH_S& e) { return e.tgd[1]; }, half(32)});
      c.push_back({"E5b and E1 health", [](const LUMO_EPH_S& e) { return e.svh & 0x1C7; }, 0});
      return c;
    case 1044:
      c = kepler_checks({31, 43, 55, 43, 5, 29, 16, 8});
      c.push_back({"tgd", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(31)});
      break;
    case 1041:
      c = kepler_checks({31, 43, 55, 41, 4, 28, 16, 8});
      c.push_back({"tgd", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(31)});
      c.push_back({"L5 and S flags", [](const LUMO_EPH_S& e) { return e.svh & 3; }, 0});
      return c;
    default: break;
  }
  // GPS and QZSS: clock issue, health, L2 code and the fit interval flag.
  c.push_back({"iodc", [](const LUMO_EPH_S& e) { return e.iodc; }, 0});
  c.push_back({"svh", [](const LUMO_EPH_S& e) { return e.svh; }, 0});
  c.push_back({"code", [](const LUMO_EPH_S& e) { return e.code; }, 0});
  if (type == 1019) {
    c.push_back({"flag", [](const LUMO_EPH_S& e) { return e.flag; }, 0});
    c.push_back({"fit flag", [](const LUMO_EPH_S& e) { return e.fit > 0.0; }, 0});
  } else {
    c.push_back({"fit flag", [](const LUMO_EPH_S& e) { return e.fit == 2.0; }, 0});
  }
  return c;
}

// An ephemeris through one message into a fresh decoder; the decoded record, or none.
const LUMO_EPH_S* round_trip(const LUMO_EPH_S& eph, int type, Record& decoder) {
  Record encoder;
  const int place = eph.sat - 1 + (type == 1045 ? LUMO_MAXSAT : 0);
  encoder->nav.eph[place] = eph;
  encoder->ephsat = eph.sat;
  const Bytes frame = rtcm3_streams::frame(encoder.get(), type);
  int status = 0;
  for (uint8_t b : frame) status = LUMO_input_rtcm3(decoder.get(), b);
  return status == 2 ? &decoder->nav.eph[place] : nullptr;
}

void expect_round_trip(const LUMO_EPH_S& eph, int type) {
  Record decoder;
  const LUMO_EPH_S* back = round_trip(eph, type, decoder);
  ASSERT_NE(back, nullptr) << type << " satellite " << eph.sat;
  for (const Check& c : message_checks(type)) {
    EXPECT_LE(std::fabs(c.value(*back) - c.value(eph)), c.tolerance) << type << " " << c.name << " satellite " << eph.sat;
  }
}

TEST(Rtcm3EncoderSimStatic, EveryEphemerisComesBackThroughItsMessage) {
  rtcm3_test::PinnedClock clock(data_date());
  SimStatic sim;
  const LUMO_NAV_S& nav = sim.nav->nav;
  ASSERT_EQ(nav.n + nav.ng, 1138);
  for (int i = 0; i < nav.n; ++i) {
    const LUMO_EPH_S& eph = nav.eph[i];
    switch (LUMO_satsys(eph.sat, nullptr)) {
      case LUMO_SYS_GPS: expect_round_trip(eph, 1019); break;
      case LUMO_SYS_BDS: expect_round_trip(eph, 1042); break;
      case LUMO_SYS_GAL: {
        expect_round_trip(eph, 1045);
        expect_round_trip(eph, 1046);
        Record decoder;
        EXPECT_EQ(round_trip(eph, 1045, decoder)->code, 258);
        EXPECT_EQ(round_trip(eph, 1046, decoder)->code, 517);
        break;
      }
      default: ADD_FAILURE() << "satellite " << eph.sat;
    }
  }
  for (int i = 0; i < nav.ng; ++i) {
    const LUMO_GEPH_S& g = nav.geph[i];
    Record encoder, decoder;
    int slot = 0;
    LUMO_satsys(g.sat, &slot);
    encoder->nav.geph[slot - 1] = g;
    encoder->ephsat = g.sat;
    int status = 0;
    for (uint8_t b : rtcm3_streams::frame(encoder.get(), 1020)) status = LUMO_input_rtcm3(decoder.get(), b);
    ASSERT_EQ(status, 2) << "satellite " << g.sat;
    const LUMO_GEPH_S& back = decoder->nav.geph[slot - 1];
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
  int compared = 0;
  for (int i = 0; i < nav.n; ++i) {
    if (LUMO_satsys(nav.eph[i].sat, nullptr) != LUMO_SYS_BDS) continue;
    Record encoder;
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
