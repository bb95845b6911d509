// The byte-wise RTCM 3 decoder on recorded streams (statuses, every frame decoded, signal lists, observations
// against the values pyrtcm lists, texts), the same state as the bridge gives, and bad input.
#include "pyrtcm_listing.hpp"
#include "reference_values.hpp"
#include "rtcm3_bridge_update.hpp"
#include "rtcm3_stream.hpp"
#include "rtcm3_table_frames.hpp"
#include "rtcm_decoder_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::Decoder;
using rtcm3_test::Listed;
using rtcm3_test::PinnedClock;
using rtcm3_test::utc;

using reference::kLightMs;
constexpr int kSyncBit = 24 + 12 + 12 + 30;  // after the header, message number, station and epoch

Bytes capture(const std::string& path) { return rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/" + path); }

using rtcm3_test::two_digits;

uint32_t message_in_buffer(const LUMO_RTCM_S* rtcm) { return LUMO_Get_Bit_U(rtcm->buff, 24, 12); }

uint64_t counted(const LUMO_RTCM_S* rtcm) {
  uint64_t sum = 0;
  for (uint32_t n : rtcm->nmsg3) sum += n;
  return sum;
}

// Feeds a stream one byte at a time; on_frame(message number, status) after each byte that decoded a frame
// (its counter moved, or it was refused).
template <typename OnFrame>
void feed(const Decoder& d, const Bytes& bytes, OnFrame on_frame) {
  uint64_t before = counted(d.get());
  for (uint8_t b : bytes) {
    const int status = LUMO_input_rtcm3(d.get(), b);
    const uint64_t now = counted(d.get());
    if (now != before || status < 0) on_frame(message_in_buffer(d.get()), status);
    before = now;
  }
}

using Statuses = std::vector<std::pair<uint32_t, int>>;

struct CaptureCase {
  const char* path;
  LUMO_TIME_S date;  // the computer clock while it is decoded (weeks of the ephemerides)
  size_t frames;     // every frame the stream holds (see rtcm3_stream_test.cpp)
  Statuses statuses; // the non-zero ones, in order; empty: by the frames (1005 gives 5, a last MSM 1)
};

TEST(Rtcm3Decoder, RecordedStreamsDecodeEveryFrame) {
  const CaptureCase cases[] = {
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", utc(2024, 3, 15, 16, 35), 35,
       {{1005, 5}, {1006, 5}, {1007, 5}, {1008, 5}, {1019, 2}, {1020, 2}, {1033, 5}, {1042, 2}, {1045, 2},
        {1046, 2}, {1137, 1}}},
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", utc(2021, 5, 1), 7, {{1005, 5}, {1127, 1}}},
      {"pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", utc(2021, 5, 1), 6, {{1127, 1}}},  // the broken 1005: nothing
      {"pyrtcm/pygpsdata-RTCMMSM3.log", utc(2021, 5, 1), 3, {{1093, 1}}},
      {"gpsd/rtcm3.log", utc(2011, 4, 11), 2, {{1005, 5}}},
      {"gpsd/ublox-zed-f9t-rtcm3.log", utc(2019, 10, 17), 182, {}},
  };
  for (const CaptureCase& c : cases) {
    PinnedClock clock(c.date);
    const Bytes bytes = capture(c.path);
    Statuses expected = c.statuses;
    if (expected.empty()) {
      lumo::rtcm3::StreamReader reader;
      reader.feed(bytes.data(), bytes.size(), [&](const LUMO_RTCM3_StateMachine_T& s) {
        const uint32_t msg = LUMO_Get_Bit_U(s.frame, 24, 12);
        if (msg == 1005) expected.emplace_back(msg, 5);
        if (LUMO_GetRTCMMSMSYS(msg) != LUMO_RTCM3_SYS_NONE && LUMO_Get_Bit_U(s.frame, kSyncBit, 1) == 0) {
          expected.emplace_back(msg, 1);
        }
      });
      EXPECT_GT(expected.size(), 20u);
    }
    Decoder d;
    Statuses statuses;
    feed(d, bytes, [&](uint32_t msg, int status) {
      if (status != 0) statuses.emplace_back(msg, status);
    });
    EXPECT_EQ(statuses, expected) << c.path;
    EXPECT_EQ(counted(d.get()), c.frames) << c.path;
  }
}

TEST(Rtcm3Decoder, SignalListsFollowEachFramesMask) {
  struct ListCase {
    const char* path;
    uint32_t msg;
    const char* list;
  };
  const ListCase cases[] = {
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 1076, "L1C,L1W,L2W,L2L,L5Q,L1L"},
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 1087, "L1C,L1P,L2C,L2P"},
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 1096, "L1C,L6C,L7Q,L8Q,L5Q"},
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 1107, "L1C,L5Q"},
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 1117, ""},
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", 1126, "L2I,L6I,L7I"},
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", 1077, "L1C,L2L"},
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", 1127, "L2I,L7I"},
      {"pyrtcm/pygpsdata-RTCMMSM3.log", 1073, "L1C,L2W,L2X,L5X"},
      {"pyrtcm/pygpsdata-RTCMMSM3.log", 1093, "L1X,L6X,L8X"},
  };
  for (const ListCase& c : cases) {
    Decoder d;
    std::string list = "not decoded";
    feed(d, capture(c.path), [&](uint32_t msg, int) {
      if (msg != c.msg) return;
      const int systems[] = {LUMO_SYS_GPS, LUMO_SYS_GLO, LUMO_SYS_GAL, LUMO_SYS_QZS, LUMO_SYS_SBS, LUMO_SYS_BDS,
                             LUMO_SYS_IRN};
      for (int i = 0; i < LUMO_MSM_SYSTEMS; ++i) {
        if (static_cast<uint32_t>(systems[i]) == LUMO_GetRTCMMSMSYS(msg)) list = d->msmtype[i];
      }
    });
    EXPECT_EQ(list, c.list) << c.path << " " << c.msg;
  }
}

// Two GPS signals on one satellite, MSM4; the signal ids and message number vary.
Bytes gps_msm(uint32_t msg, std::vector<int> sigs) {
  rtcm3_test::Msm m;
  m.msg = msg;
  m.header = {{"epo_t", 318945000}, {"sync", 1}};
  m.sats = {5};
  m.cells.assign(sigs.size(), 1);
  const size_t n = sigs.size();
  m.sigs = std::move(sigs);
  m.columns = {{"rng", {70}}, {"ex", {0}}, {"rng_m", {0}}, {"rate", {0}}};
  for (const char* cell : {"pse", "pha", "lock", "half", "cnr", "rrf"}) m.columns[cell] = std::vector<int64_t>(n, 0);
  return rtcm3_test::msm_frame(m);
}

std::string fed_list(const std::vector<Bytes>& frames, int row) {
  Decoder d;
  for (const Bytes& f : frames) {
    for (uint8_t b : f) LUMO_input_rtcm3(d.get(), b);
  }
  return d->msmtype[row];
}

TEST(Rtcm3Decoder, SignalListsContinueOnlyTheSameMessageAndKeepWholeEntries) {
  const Bytes l1 = gps_msm(1074, {2});
  const Bytes l2 = gps_msm(1074, {16});
  EXPECT_EQ(fed_list({l1, l2}, 0), "L1C,L2L");
  EXPECT_EQ(fed_list({l1, gps_msm(1077, {16})}, 0), "L2L");
  EXPECT_EQ(fed_list({l1, gps_msm(1077, {16}), l1}, 0), "L1C");
  // Unassigned ids show as "(id)"; a list that would pass 127 characters ends with its last whole entry.
  const std::vector<std::vector<int>> signals = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14},
                                                 {15, 16, 17, 18, 19, 20}, {21, 22, 23, 24, 25, 26},
                                                 {27, 28, 29, 30, 31, 32}, {1, 2, 3, 4, 5, 6}};
  std::vector<Bytes> frames;
  std::string all;
  for (const auto& sigs : signals) {
    frames.push_back(gps_msm(1074, sigs));
    all += (all.empty() ? "" : ",") + fed_list({frames.back()}, 0);
  }
  EXPECT_EQ(all.substr(0, 32), "(1),L1C,L1P,L1W,(5),(6),(7),L2C,");
  const std::string list = fed_list(frames, 0);
  EXPECT_LE(list.size(), 127u);
  EXPECT_GT(list.size(), 120u);
  EXPECT_EQ(all.substr(0, list.size()), list);
  EXPECT_EQ(all[list.size()], ',');
}

// The listed cell values of an MSM frame against the decoder's observations after that frame.
void check_cells(const Listed& l, const LUMO_RTCM_S* rtcm) {
  const int sys = static_cast<int>(LUMO_GetRTCMMSMSYS(l.msg));
  const bool extended = l.msg % 10 >= 6;
  const int ncell = static_cast<int>(l.number("NCell"));
  std::map<int, int> sat_index;  // PRN to its satellite column
  for (int i = 1; !l.text("PRN_" + two_digits(i)).empty(); ++i) sat_index[std::stoi(l.text("PRN_" + two_digits(i)))] = i;
  for (int k = 1; k <= ncell; ++k) {
    const int prn = std::stoi(l.text("CELLPRN_" + two_digits(k)));
    const std::string sig = l.text("CELLSIG_" + two_digits(k));
    const std::string sat = two_digits(sat_index.at(prn));
    const LUMO_OBS_DATA_S* o = nullptr;
    for (int i = 0; i < rtcm->obs.n; ++i) {
      if (rtcm->obs.data[i].sat == LUMO_satno(sys, prn)) o = &rtcm->obs.data[i];
    }
    ASSERT_NE(o, nullptr) << l.msg << " PRN " << prn;
    int slot = -1;
    for (int s = 0; s < LUMO_NSLOT; ++s) {
      if (o->code[s] == LUMO_obs2code(sig.c_str())) slot = s;
    }
    ASSERT_GE(slot, 0) << l.msg << " PRN " << prn << " " << sig;
    const std::string fine = (extended ? "DF405_" : "DF400_") + two_digits(k);
    const double whole = l.text("DF397_" + sat).empty() ? 0.0 : l.number("DF397_" + sat);
    const double pseudorange = (whole + l.number("DF398_" + sat) + l.number(fine)) * kLightMs;
    EXPECT_NEAR(o->P[slot], pseudorange, 0.001) << l.msg << " PRN " << prn << " " << sig;
    const std::string cnr = (extended ? "DF408_" : "DF403_") + two_digits(k);
    const double snr = l.text(cnr).empty() ? 0.0 : l.number(cnr) * 1000.0;
    EXPECT_EQ(o->SNR[slot], static_cast<uint16_t>(std::lround(snr))) << l.msg << " PRN " << prn << " " << sig;
  }
}

TEST(Rtcm3Decoder, ObservationsAreTheListedValues) {
  std::map<std::string, std::deque<Listed>> by_stream;
  for (const Listed& l : rtcm3_test::read_listing()) {
    if (LUMO_GetRTCMMSMSYS(l.msg) != LUMO_RTCM3_SYS_NONE) by_stream[l.stream].push_back(l);
  }
  ASSERT_EQ(by_stream.size(), 3u);
  int checked = 0;
  for (auto& entry : by_stream) {
    const std::string& stream = entry.first;
    std::deque<Listed>& listed = entry.second;
    Decoder d;
    feed(d, capture("pyrtcm/" + stream), [&](uint32_t msg, int) {
      if (listed.empty() || msg != listed.front().msg) return;
      check_cells(listed.front(), d.get());
      listed.pop_front();
      ++checked;
    });
    EXPECT_TRUE(listed.empty()) << stream;
  }
  EXPECT_EQ(checked, 21);
}

TEST(Rtcm3Decoder, TextsAsTheStreamsGiveThem) {
  Decoder ntrip;
  feed(ntrip, capture("pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log"), [](uint32_t, int) {});
  EXPECT_STREQ(ntrip->msg, "Unknown");
  EXPECT_STREQ(ntrip->sta.antdes, "SEPCHOKE_B3E6   SPKE");
  EXPECT_STREQ(ntrip->sta.antsno, "5856");
  EXPECT_STREQ(ntrip->sta.rectype, "SEPT POLARX5");
  EXPECT_STREQ(ntrip->sta.recver, "5.5.0");
  EXPECT_STREQ(ntrip->sta.recsno, "3075024");
  EXPECT_EQ(ntrip->sta.antsetup, 0);
  EXPECT_NEAR(ntrip->sta.pos[0], 1762489.6191, 1e-4);
  EXPECT_NEAR(ntrip->sta.hgt, 0.0343, 1e-9);
  Decoder standard;
  feed(standard, capture("gpsd/rtcm3.log"), [](uint32_t, int) {});
  EXPECT_STREQ(standard->msg, "UTF-8 \xd0\xbf\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb5\xd1\x80\xd0\xba\xd0\xb0 w\xc3\xb6rter");
  EXPECT_STREQ(standard->sta.name, "2003");
  EXPECT_STREQ(standard->msgtype, "");  // written only while the output-text switch is set
}

// What one decoder state holds that the other must hold alike.
void expect_same_state(const LUMO_RTCM_S& a, const LUMO_RTCM_S& b, const std::string& what) {
  EXPECT_EQ(a.staid, b.staid) << what;
  EXPECT_EQ(LUMO_timediff(a.time, b.time), 0.0) << what;
  EXPECT_EQ(std::memcmp(&a.sta, &b.sta, sizeof(a.sta)), 0) << what;
  ASSERT_EQ(a.obs.n, b.obs.n) << what;
  EXPECT_EQ(std::memcmp(a.obs.data, b.obs.data, sizeof(LUMO_OBS_DATA_S) * a.obs.n), 0) << what;
  EXPECT_EQ(a.obsflag, b.obsflag) << what;
  EXPECT_EQ(std::memcmp(a.nav.eph, b.nav.eph, sizeof(LUMO_EPH_S) * a.nav.n), 0) << what;
  EXPECT_EQ(std::memcmp(a.nav.geph, b.nav.geph, sizeof(LUMO_GEPH_S) * a.nav.ng), 0) << what;
  EXPECT_EQ(std::memcmp(a.nmsg3, b.nmsg3, sizeof(a.nmsg3)), 0) << what;
  EXPECT_STREQ(a.msg, b.msg) << what;
  EXPECT_STREQ(a.msgtype, b.msgtype) << what;
  for (int i = 0; i < LUMO_MSM_SYSTEMS; ++i) EXPECT_STREQ(a.msmtype[i], b.msmtype[i]) << what;
  EXPECT_EQ(std::memcmp(a.lock, b.lock, sizeof(a.lock)), 0) << what;
  EXPECT_EQ(a.ephsat, b.ephsat) << what;
}

TEST(Rtcm3Decoder, SameStateAsTheParsersWithTheBridge) {
  PinnedClock clock(utc(2024, 3, 15, 16, 35));
  Decoder decoded;
  Decoder bridged;
  for (Decoder* d : {&decoded, &bridged}) {
    (*d)->outtype = 1;
    (*d)->time = LUMO_utc2gpst(utc(2024, 3, 15, 16, 35));  // the ephemerides' reference before any epoch
  }
  int frames = 0;
  for (const char* path : {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", "pyrtcm/pygpsdata-MIXED-RTCM3.log",
                           "gpsd/ublox-zed-f9t-rtcm3.log", "gpsd/rtcm3.log"}) {
    const Bytes bytes = capture(path);
    lumo::rtcm3::StreamReader reader;
    reader.feed(bytes.data(), bytes.size(), [&](const LUMO_RTCM3_StateMachine_T& s) {
      const uint32_t msg = LUMO_Get_Bit_U(s.frame, 24, 12);
      if (!rtcm3_test::read_by_both(msg)) return;
      int status = 0;
      for (uint16_t i = 0; i < s.frame_length; ++i) status = LUMO_input_rtcm3(decoded.get(), s.frame[i]);
      EXPECT_EQ(rtcm3_test::update(s.frame, s.frame_length, bridged.get()), status) << path << " " << msg;
      expect_same_state(*decoded.get(), *bridged.get(), std::string(path) + " " + std::to_string(msg));
      ++frames;
    });
  }
  EXPECT_GT(frames, 150);
}

TEST(Rtcm3Decoder, ReinitialisingAfterFreeLeavesNothingBehind) {
  LUMO_RTCM_S* rtcm = static_cast<LUMO_RTCM_S*>(std::calloc(1, sizeof(LUMO_RTCM_S)));
  const Bytes bytes = capture("pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log");
  for (int cycle = 0; cycle < 3; ++cycle) {
    LUMO_free_rtcm(rtcm);
    ASSERT_EQ(LUMO_init_rtcm(rtcm), 1);
    EXPECT_EQ(rtcm->obs.nmax, LUMO_MAXRTCMOBS);
    EXPECT_EQ(rtcm->nav.n, LUMO_MAXRTCMEPH);
    EXPECT_EQ(rtcm->nav.ng, LUMO_MAXPRNGLO);
    EXPECT_EQ(rtcm->outtype, 0);
    for (uint8_t b : bytes) LUMO_input_rtcm3(rtcm, b);
    EXPECT_GT(rtcm->obs.n, 0);
  }
  LUMO_free_rtcm(rtcm);
  LUMO_free_rtcm(rtcm);
  EXPECT_EQ(rtcm->obs.data, nullptr);
  EXPECT_EQ(rtcm->nav.n, 0);
  std::free(rtcm);
  EXPECT_EQ(LUMO_init_rtcm(nullptr), 0);
  EXPECT_EQ(LUMO_input_rtcm3(nullptr, 0xD3), -1);
}

// A frame of any payload with a valid CRC.
// A fresh decoder's empty ephemeris places hold IODE 0 as zeros: an ephemeris of IODE 0 is new all the same, and
// only its repetition is not.
TEST(Rtcm3Decoder, EphemerisOfIode0OnAFreshDecoder) {
  PinnedClock clock(utc(2024, 3, 15, 16, 35));
  const Bytes frame = rtcm3_test::frame_1019({{"satid", 7}, {"iode", 0}, {"iodc", 0}, {"sqrtA", 2702023066}});
  Decoder d;
  std::vector<int> statuses;
  for (int repeat = 0; repeat < 2; ++repeat) {
    int status = 0;
    for (uint8_t b : frame) status = LUMO_input_rtcm3(d.get(), b);
    statuses.push_back(status);
  }
  EXPECT_EQ(statuses, (std::vector<int>{2, 0}));
  EXPECT_EQ(d->nav.eph[LUMO_satno(LUMO_SYS_GPS, 7) - 1].sat, LUMO_satno(LUMO_SYS_GPS, 7));
  EXPECT_EQ(d->ephsat, LUMO_satno(LUMO_SYS_GPS, 7));
}

Bytes wrap(uint32_t msg, size_t payload_bytes, uint8_t fill) {
  Bytes payload(payload_bytes, fill);
  payload[0] = static_cast<uint8_t>(msg >> 4);
  payload[1] = static_cast<uint8_t>((msg & 0xF) << 4 | (fill & 0xF));
  return rtcm3_test::FrameBuilder::wrap(payload);
}

TEST(Rtcm3Decoder, BadInputGivesStatusesOnly) {
  PinnedClock clock(utc(2024, 3, 15, 16, 35));
  struct BadCase {
    const char* what;
    Bytes bytes;
    int last;  // status of the last byte
  };
  std::vector<BadCase> cases = {
      {"unknown message", wrap(4000, 20, 0x55), 0},
      {"largest frame of an unknown message", wrap(1230, 1023, 0xA5), 0},
      {"largest frame of a text message", wrap(1029, 1023, 0xFF), 0},
      {"largest MSM7 frame, all mask bits set", wrap(1077, 1023, 0xFF), -1},
      {"MSM masks without cells in the frame", wrap(1124, 30, 0x01), 1},
      {"MSM1 with all bits set", wrap(1071, 400, 0xFF), -1},
      {"ephemeris cut short", wrap(1019, 12, 0x10), -1},
      {"GLONASS ephemeris cut short", wrap(1020, 20, 0x7F), -1},
      {"station cut short", wrap(1005, 10, 0x33), -1},
      {"antenna descriptor cut short", wrap(1033, 8, 0xFF), -1},
      {"GPS ephemeris of PRN 0", rtcm3_test::frame_1019({{"satid", 0}, {"sqrtA", 2702023066}}), -1},
      {"Galileo ephemeris of PRN 63", rtcm3_test::frame_1046({{"satid", 63}, {"a", 2702023066}}), -1},
  };
  Bytes bad_crc = wrap(1005, 21, 0x12);
  bad_crc[10] ^= 0x01;
  cases.push_back({"bad CRC", bad_crc, 0});
  for (const BadCase& c : cases) {
    Decoder d;
    d->outtype = 1;
    int status = 0;
    for (uint8_t b : c.bytes) status = LUMO_input_rtcm3(d.get(), b);
    EXPECT_EQ(status, c.last) << c.what;
    EXPECT_LT(std::strlen(d->msg), sizeof(d->msg)) << c.what;
    EXPECT_LT(std::strlen(d->msgtype), sizeof(d->msgtype)) << c.what;
    for (const auto& list : d->msmtype) EXPECT_LE(std::strlen(list), 127u) << c.what;
  }
  // Random bytes and random frames with valid CRCs: only the defined statuses, within the buffers.
  std::mt19937 random(19);
  Decoder d;
  for (int i = 0; i < 20000; ++i) {
    const int status = LUMO_input_rtcm3(d.get(), static_cast<uint8_t>(random()));
    ASSERT_TRUE(status == 0 || status == 1 || status == 2 || status == 5 || status == -1) << status;
  }
  for (uint32_t msg : {1005u, 1006u, 1007u, 1008u, 1019u, 1020u, 1029u, 1033u, 1042u, 1045u, 1046u, 1071u, 1082u,
                       1093u, 1104u, 1115u, 1126u, 1137u}) {
    for (int n = 0; n < 40; ++n) {
      Bytes payload(3 + random() % 200);
      for (uint8_t& b : payload) b = static_cast<uint8_t>(random());
      payload[0] = static_cast<uint8_t>(msg >> 4);
      payload[1] = static_cast<uint8_t>((msg & 0xF) << 4 | (payload[1] & 0xF));
      for (uint8_t b : rtcm3_test::FrameBuilder::wrap(payload)) {
        const int status = LUMO_input_rtcm3(d.get(), b);
        ASSERT_TRUE(status == 0 || status == 1 || status == 2 || status == 5 || status == -1) << msg;
      }
    }
  }
  EXPECT_LE(d->obs.n, LUMO_MAXRTCMOBS);
}

}  // namespace
