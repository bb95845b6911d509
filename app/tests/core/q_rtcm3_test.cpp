#include "q_rtcm3.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cmath>
#include <map>
#include <numeric>
#include <regex>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_frames.h"
#include "hex.hpp"
#include "qparsercenter.h"
#include "rtcm3_frames.hpp"
#include "rtcm_decoder_fixture.hpp"
#include "sim_static.hpp"
#include "sim_static_rtcm.h"
#include "wait_bound.h"

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;


// What the front end announced: the kind of signal, the message number (999: the sub-type; E2E: the
// counter) and what the record holds.
struct Event {
  std::string kind;
  uint32_t number;
  std::string detail;
  bool operator==(const Event& o) const { return kind == o.kind && number == o.number && detail == o.detail; }
};
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.kind << " " << e.number << (e.detail.empty() ? "" : " ") << e.detail;
}

template <typename Record>
const Record& as(const void* record) {
  return *static_cast<const Record*>(record);
}

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// A value that identifies the record kind's contents.
std::string describe(const LUMO_RTCM3_MSG_Base_T* r) {
  switch (r->msg_num) {
    case 1005: return format("x %.4f", as<LUMO_RTCM3_MSG_1005_T>(r).ecef_x.value);
    case 1006: return format("h %.4f", as<LUMO_RTCM3_MSG_1006_T>(r).ant_h.value);
    case 1013: return format("mjd %.0f", as<LUMO_RTCM3_MSG_1013_T>(r).mjd.value);
    case 1029: return format("mjd %.0f", as<LUMO_RTCM3_MSG_1029_T>(r).mjd.value);
    case 1019: return format("sat %.0f", as<LUMO_RTCM3_MSG_1019_T>(r).satid.value);
    case 1020: return format("sat %.0f", as<LUMO_RTCM3_MSG_1020_T>(r).satid.value);
    case 1042: return format("sat %.0f", as<LUMO_RTCM3_MSG_1042_T>(r).satid.value);
    case 1045: return format("sat %.0f", as<LUMO_RTCM3_MSG_1045_T>(r).satid.value);
    case 1046: return format("sat %.0f", as<LUMO_RTCM3_MSG_1046_T>(r).satid.value);
    default: break;
  }
  if (LUMO_GetRTCMMSMSYS(r->msg_num) == LUMO_RTCM3_SYS_NONE) return "";
  if (r->msg_num % 10 == 4) return "msm4 sats " + std::to_string(as<LUMO_RTCM3_MSG_MSM4_T>(r).sat_num);
  if (r->msg_num % 10 == 7) {
    const auto& m = as<LUMO_RTCM3_MSG_MSM7_T>(r);
    return "sats " + std::to_string(m.sat_num) + " sigs " + std::to_string(m.sig_num) + " cells " +
           std::to_string(m.cell_list.count);
  }
  return "";
}

std::string describe(const LUMO_RTCM3_MSG_999_Base_T* r) {
  if (r->sub_type != LUMO_RTCM3_999_EPVT) return "";
  const auto& epvt = as<LUMO_RTCM3_MSG_999_EPVT_T>(r);
  return "station " + std::to_string(epvt.sta_id.value) + " quality " + std::to_string(epvt.qlty_ind.value);
}

uint32_t messageNumber(const char* frame) {
  const auto* b = reinterpret_cast<const uint8_t*>(frame);
  return static_cast<uint32_t>(b[3] << 4 | b[4] >> 4);
}

// Counts the bytes it is fed. Registered after the RTCM 3 front end, it sees each byte once that front end
// (and every receiver it waited on) is done with it.
class ByteCounter : public Q_Procotol_Base {
 public:
  void input(char) override { ++fed; }
  void reset() override {}
  std::atomic<size_t> fed{0};
};

// The RTCM 3 front end behind the parser centre, its signals received on this thread as the main window
// receives them.
class Rtcm3FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    centre.registerParser(dv_global::RTCM3, rtcm.get());
    centre.registerParser(dv_global::RBX, &counter);
    const auto blocking = Qt::BlockingQueuedConnection;
    QObject::connect(rtcm.get(), &Q_RTCM3::getInputRTCM, &receiver, [this](const char* buff, uint16_t size) {
      events.push_back({"raw", messageNumber(buff), ""});
      rawFrames.emplace_back(buff, buff + size);
    }, blocking);
    QObject::connect(rtcm.get(), &Q_RTCM3::parserExtractChanged, &receiver, [this](LUMO_RTCM3_MSG_Base_T* r) {
      events.push_back({"msg", r->msg_num, describe(r)});
    }, blocking);
    QObject::connect(rtcm.get(), &Q_RTCM3::parser999ExtractChanged, &receiver,
                     [this](LUMO_RTCM3_MSG_999_Base_T* r) { events.push_back({"999", r->sub_type, describe(r)}); },
                     blocking);
    QObject::connect(rtcm.get(), &Q_RTCM3::parserE2EExtractChanged, &receiver, [this](LUMO_E2E_StateMachine_T* e) {
      events.push_back({"e2e", static_cast<uint32_t>(e->frame[6] << 8 | e->frame[7]), ""});
    }, blocking);
  }
  void TearDown() override { setModule(dv::module_None); }

  static void setModule(dv::module_Info id) { dv_global::instance()->setCurrnetModule(id); }

  // Hands the bytes to the centre in chunks and waits until every one was fed.
  void feed(const Bytes& bytes, size_t chunk = 1000) {
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      const size_t n = std::min(chunk, bytes.size() - at);
      centre.inputData(dv_global::Read, dv_global::File,
                       QByteArray(reinterpret_cast<const char*>(bytes.data() + at), static_cast<int>(n)),
                       dv_global::RTCM3 | dv_global::RBX);
      total += n;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dravo_test::kWaitMs);
    while (counter.fed != total && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(counter.fed, total);
  }

  std::vector<Event> take() { return std::exchange(events, {}); }

  // The parsed-record events alone.
  static std::vector<Event> records(const std::vector<Event>& all) {
    std::vector<Event> out;
    for (const Event& e : all) {
      if (e.kind == "msg" || e.kind == "999") out.push_back(e);
    }
    return out;
  }

  std::vector<Event> events;
  std::vector<Bytes> rawFrames;
  size_t total = 0;
  std::unique_ptr<Q_RTCM3> rtcm = std::make_unique<Q_RTCM3>();  // large: held on the heap
  ByteCounter counter;
  QObject receiver;
  QParserCenter centre;  // declared last: stops before the front ends go
};

Bytes readFixture(const std::string& path) {
  Bytes bytes = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/" + path);
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

// The NTRIP capture's records, with the values the reference decoder lists for them.
const std::vector<Event>& ntripRecords() {
  static const std::vector<Event> expected = [] {
    const std::map<uint32_t, std::string> known = {
        {1005, "x 1762489.6191"}, {1006, "h 0.0343"},  {1013, "mjd 60382"},  {1019, "sat 2"},
        {1020, "sat 9"},          {1029, "mjd 60382"}, {1042, "sat 12"},     {1045, "sat 3"},
        {1046, "sat 5"},          {1077, "sats 10 sigs 6 cells 42"},         {1087, "sats 8 sigs 4 cells 28"},
        {1097, "sats 7 sigs 5 cells 35"},            {1107, "sats 2 sigs 2"}, {1117, "sats 0 sigs 0 cells 0"},
        {1127, "sats 11 sigs 3"},  {1137, "sats 0 sigs 0 cells 0"}};
    std::vector<Event> out;
    for (uint32_t n : {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1019, 1020, 1029, 1033,
                       1042, 1045, 1046, 1076, 1077, 1086, 1087, 1096, 1097, 1106, 1107, 1116, 1117, 1126, 1127,
                       1136, 1137, 1230, 1001, 1002}) {
      const auto it = known.find(n);
      out.push_back({"msg", n, it == known.end() ? "" : it->second});
    }
    return out;
  }();
  return expected;
}

// Where the listing gives no cell count, only the start of the text is compared.
void expectRecords(const std::vector<Event>& got, const std::vector<Event>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].number, want[i].number) << i;
    EXPECT_EQ(got[i].detail.substr(0, want[i].detail.size()), want[i].detail) << got[i];
  }
}

TEST_F(Rtcm3FrontEnd, RecordedStreamsGiveOneSignalPerFrame) {
  const std::vector<Event>& ntrip = ntripRecords();
  struct Case {
    const char* path;
    std::vector<uint32_t> messages;
    size_t frames;
  };
  const Case cases[] = {
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", {1005, 4072, 1077, 1087, 1097, 1127, 1230}, 7},
      {"pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", {4072, 1077, 1087, 1097, 1127, 1230}, 6},  // the damaged 1005
      {"pyrtcm/pygpsdata-RTCMMSM3.log", {1073, 1083, 1093}, 3},
      {"gpsd/rtcm3.log", {1029, 1005}, 2},
      // False preambles in another protocol's frames hide six frames from a reader that does not look again.
      {"gpsd/ublox-zed-f9t-rtcm3.log", {}, 182},
  };
  {
    SCOPED_TRACE("NTRIP capture");
    feed(readFixture("pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log"));
    const std::vector<Event> all = take();
    ASSERT_EQ(all.size(), 2 * ntrip.size());
    for (size_t i = 0; i < ntrip.size(); ++i) {
      EXPECT_EQ(all[2 * i], (Event{"raw", ntrip[i].number, ""}));  // the frame before its record
    }
    expectRecords(records(all), ntrip);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    rawFrames.clear();
    const Bytes stream = readFixture(c.path);
    feed(stream);
    const std::vector<Event> all = records(take());
    ASSERT_EQ(all.size(), c.frames);
    ASSERT_EQ(rawFrames.size(), c.frames);
    auto from = stream.begin();
    for (size_t i = 0; i < all.size(); ++i) {
      if (!c.messages.empty()) {
        EXPECT_EQ(all[i].number, c.messages[i]);
      }
      EXPECT_EQ(messageNumber(reinterpret_cast<const char*>(rawFrames[i].data())), all[i].number);
      from = std::search(from, stream.end(), rawFrames[i].begin(), rawFrames[i].end());  // in stream order
      ASSERT_NE(from, stream.end()) << "frame " << i;
    }
  }
}

TEST_F(Rtcm3FrontEnd, E2EFramedStreamGivesTheSameRecords) {
  feed(readFixture("pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log"));
  const std::vector<Event> plain = take();
  const std::vector<Bytes> frames = std::exchange(rawFrames, {});

  Bytes wrapped;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Bytes f = e2eFrame(frames[i], static_cast<uint16_t>(i));
    wrapped.insert(wrapped.end(), f.begin(), f.end());
  }
  setModule(dv::module_HX8T_AB);
  feed(wrapped, 333);
  const std::vector<Event> framed = take();
  ASSERT_EQ(framed.size(), 3 * frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(framed[3 * i], (Event{"e2e", static_cast<uint32_t>(i), ""}));
    EXPECT_EQ(framed[3 * i + 2], (Event{"raw", plain[2 * i].number, ""}));  // after the record
  }
  EXPECT_EQ(records(framed), records(plain));
  EXPECT_EQ(rawFrames, frames);
}

TEST_F(Rtcm3FrontEnd, MessageNineNineNineBySubType) {
  const Bytes epvt = FrameBuilder(999).put(8, LUMO_RTCM3_999_EPVT).put(12, 77).put(6, 0).put(4, 4).put(64, 0).frame();
  const Bytes ifb = FrameBuilder(999).put(8, LUMO_RTCM3_999_IFB).put(32, 0).frame();
  Bytes stream = epvt;
  stream.insert(stream.end(), ifb.begin(), ifb.end());
  feed(stream);
  EXPECT_EQ(take(), (std::vector<Event>{{"raw", 999, ""},
                                        {"999", LUMO_RTCM3_999_EPVT, "station 77 quality 4"},
                                        {"raw", 999, ""},
                                        {"999", LUMO_RTCM3_999_IFB, ""}}));

  // Frames a module sends inside E2E frames (999 sub-types 16 and 18, without a parser).
  setModule(dv::module_HX8T_AB);
  feed(hex_bytes("0F F0 5A 03 00 19 00 04 00 00 00 00 FD A7 84 F9 D3 00 07 3E 71 00 00 00 00 F0 47 9E EE"
                 "0F F0 5A 03 00 1A 00 0A 00 00 00 00 7A C2 83 2D D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87"));
  EXPECT_EQ(take(), (std::vector<Event>{{"e2e", 4, ""},
                                        {"999", 16, ""},
                                        {"raw", 999, ""},
                                        {"e2e", 10, ""},
                                        {"999", 18, ""},
                                        {"raw", 999, ""}}));
}

TEST_F(Rtcm3FrontEnd, E2EFramesWithoutAFrameToParse) {
  const Bytes inner = FrameBuilder(1029).put(12, 7).put(16, 60382).frame();
  Bytes badCrc = e2eFrame(inner, 3);
  badCrc.back() ^= 0x01;
  Bytes tooShort = e2eFrame(inner, 4);
  tooShort[5] = 11;  // below the header's own length: such a frame would never complete
  struct Case {
    const char* legend;
    Bytes frame;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"flag field set", e2eFrame(inner, 1, 0x13), {{"e2e", 1, ""}}},
      {"payload shorter than a frame", e2eFrame({0xD3, 0x00, 0x00}, 2), {{"e2e", 2, ""}}},
      {"carried length runs past", e2eFrame(Bytes(inner.begin(), inner.end() - 1), 3), {{"e2e", 3, ""}}},
      {"E2E check fails", badCrc, {}},
      {"length field below 12", tooShort, {}},
      {"good frame", e2eFrame(inner, 5), {{"e2e", 5, ""}, {"msg", 1029, "mjd 60382"}, {"raw", 1029, ""}}},
  };
  setModule(dv::module_HX8T_AB);
  for (const Case& c : cases) {
    feed(c.frame);
    EXPECT_EQ(take(), c.events) << c.legend;
  }
}

TEST_F(Rtcm3FrontEnd, ModuleSwitchKeepsEachPartialFrame) {
  const Bytes plain = FrameBuilder(1029).put(12, 7).put(16, 60382).frame();
  const Bytes carried = FrameBuilder(1005).put(12, 9).put(64, 0).put(64, 0).put(12, 0).frame();
  feed(Bytes(plain.begin(), plain.begin() + 5));
  setModule(dv::module_HX8T_AB);
  const Bytes wrapped = e2eFrame(carried, 9);
  feed(Bytes(wrapped.begin(), wrapped.begin() + 20));
  setModule(dv::module_None);
  feed(Bytes(plain.begin() + 5, plain.end()));
  setModule(dv::module_HX8T_AB);
  feed(Bytes(wrapped.begin() + 20, wrapped.end()));
  EXPECT_EQ(take(), (std::vector<Event>{{"raw", 1029, ""},
                                        {"msg", 1029, "mjd 60382"},
                                        {"e2e", 9, ""},
                                        {"msg", 1005, "x 0.0000"},
                                        {"raw", 1005, ""}}));
}

TEST_F(Rtcm3FrontEnd, ResetOnTheWorkerDropsThePartialFrame) {
  const Bytes frame = FrameBuilder(1029).put(12, 7).put(16, 60382).frame();
  feed(Bytes(frame.begin(), frame.begin() + 6));
  centre.clear_cache([this] { rtcm->reset(); });
  feed(Bytes(frame.begin() + 6, frame.end()));
  EXPECT_TRUE(take().empty());
  feed(frame);
  EXPECT_EQ(take(), (std::vector<Event>{{"raw", 1029, ""}, {"msg", 1029, "mjd 60382"}}));
}

// The front end's positioning: decoder updates and RTCM-to-NMEA texts join the events. For each epoch the
// update's receiver also runs the engine itself on the decoder's records and counts their received signals.
class Rtcm3Positioning : public Rtcm3FrontEnd {
 protected:
  void SetUp() override {
    Rtcm3FrontEnd::SetUp();
    const auto blocking = Qt::BlockingQueuedConnection;
    QObject::connect(rtcm.get(), &Q_RTCM3::update_rtcm, &receiver, [this](int ret, LUMO_RTCM_S* rtc) {
      events.push_back({"update", static_cast<uint32_t>(ret), ""});
      if (ret != RtcmToNmea::kObservationEpoch) return;
      Direct epoch;
      char msg[LUMO_SOLMSG_SIZE];
      LUMO_pntpos(rtc->obs.data, rtc->obs.n, &rtc->nav, &LUMO_prcopt_default, &epoch.sol, nullptr, nullptr, msg);
      for (int k = 0; k < rtc->obs.n; ++k) {
        for (uint16_t snr : rtc->obs.data[k].SNR) epoch.received += snr != 0;
      }
      direct.push_back(epoch);
    }, blocking);
    QObject::connect(rtcm.get(), &Q_RTCM3::frameGet, &receiver, [this](const char* text) {
      events.push_back({"text", 0, std::string(text).substr(1, 4)});
      texts.emplace_back(text);
    }, blocking);
  }

  // The stream's frames in E2E frames, numbered from 0.
  static Bytes wrapped(const std::vector<Bytes>& frames) {
    Bytes out;
    for (size_t i = 0; i < frames.size(); ++i) {
      const Bytes f = e2eFrame(frames[i], static_cast<uint16_t>(i));
      out.insert(out.end(), f.begin(), f.end());
    }
    return out;
  }

  struct Direct {
    LUMO_SOL_S sol{};
    int received = 0;  // signals with an SNR
  };
  const rtcm3_test::PinnedClock clock{rtcm3_test::utc(2023, 1, 8, 12)};
  const rtcm3_streams::Stream stream = sim_static_rtcm::gpsStream();
  std::vector<std::string> texts;
  std::vector<Direct> direct;
};

// The texts without what depends on the computer clock: an ephemeris text's time and transmission time are
// those of its reception.
std::vector<std::string> withoutReceptionTimes(std::vector<std::string> texts) {
  const std::regex reception(R"(\[EPH Get Time:[^\]]*\]|ttr:\S+ \S+)");
  for (std::string& text : texts) text = std::regex_replace(text, reception, "");
  return texts;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (size_t end; (end = text.find(separator, at)) != std::string::npos; at = end + 1) {
    fields.push_back(text.substr(at, end - at));
  }
  fields.push_back(text.substr(at));
  return fields;
}

// Latitude, longitude (rad) and height above the ellipsoid of a GGA sentence, and its geoid separation.
struct GgaPosition {
  double pos[3];
  double separation;
};
GgaPosition ggaPosition(const std::string& sentence) {
  const std::vector<std::string> f = split(sentence, ',');
  EXPECT_GE(f.size(), 12u) << sentence;
  if (f.size() < 12) return {};
  const auto angle = [](const std::string& value, int degreeDigits, const std::string& hemisphere) {
    const double degrees = std::stod(value.substr(0, degreeDigits)) + std::stod(value.substr(degreeDigits)) / 60.0;
    return (hemisphere == "S" || hemisphere == "W" ? -degrees : degrees) * M_PI / 180.0;
  };
  const double separation = std::stod(f[11]);
  return {{angle(f[2], 2, f[3]), angle(f[4], 3, f[5]), std::stod(f[9]) + separation}, separation};
}

// Horizontal and vertical distance (m) of a position from an ECEF point.
std::pair<double, double> offset(const double pos[3], const double ecef[3]) {
  double here[3], diff[3], enu[3];
  LUMO_pos2ecef(pos, here);
  for (int i = 0; i < 3; ++i) diff[i] = here[i] - ecef[i];
  LUMO_ecef2enu(pos, diff, enu);
  return {std::hypot(enu[0], enu[1]), std::fabs(enu[2])};
}

// Each frame's events, as the front end must give them: the frame, then the decoder update with its text,
// then the record. A repeated ephemeris decodes to nothing.
void expectFrameOrder(const std::vector<Event>& all, const rtcm3_streams::Stream& stream, int* ephemerides) {
  size_t at = 0;
  for (const Bytes& frame : stream.frames) {
    const auto number = static_cast<uint32_t>(sim_static_rtcm::messageNumber(frame));
    ASSERT_LT(at, all.size());
    EXPECT_EQ(all[at++], (Event{"raw", number, ""}));
    std::vector<Event> expected;
    if (number == 1005) expected = {{"update", 5, ""}};
    if (number == 1077) expected = {{"update", 1, ""}, {"text", 0, "[OBS"}};
    if (number == 1019 && at < all.size() && all[at].kind == "update") {
      expected = {{"update", 2, ""}, {"text", 0, "[EPH"}};
      ++*ephemerides;
    }
    for (const Event& e : expected) {
      ASSERT_LT(at, all.size());
      EXPECT_EQ(all[at++], e) << "frame " << number;
    }
    ASSERT_LT(at, all.size());
    EXPECT_EQ(all[at].kind, "msg");
    EXPECT_EQ(all[at++].number, number);
  }
  EXPECT_EQ(at, all.size());
}

TEST_F(Rtcm3Positioning, EveryEpochBecomesAPositionAndText) {
  feed(stream.bytes());
  int ephemerides = 0;
  expectFrameOrder(take(), stream, &ephemerides);
  EXPECT_GT(ephemerides, 0);
  ASSERT_EQ(direct.size(), static_cast<size_t>(sim_static_rtcm::kEpochs));

  const std::array<double, 3> truth = sim_static::truth_ecef();
  size_t epoch = 0;
  for (const std::string& text : texts) {
    if (text.rfind("\n[EPH Get Time:", 0) == 0) continue;
    SCOPED_TRACE(epoch);
    ASSERT_EQ(text.rfind("\n[OBS Get Time:2023/01/08 ", 0), 0u) << text;
    const Direct& d = direct[epoch++];
    ASSERT_EQ(d.sol.status, LUMO_SOLQ_SINGLE);
    const std::vector<std::string> lines = split(text, '\n');
    const auto gga = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("GGA,") == 3; });
    ASSERT_NE(gga, lines.end()) << text;
    const GgaPosition written = ggaPosition(*gga);
    EXPECT_NEAR(written.separation, -38.469, 0.0005);
    const auto [engine, engineUp] = offset(written.pos, d.sol.pos_vel);
    EXPECT_LT(engine, 0.001);
    EXPECT_LT(engineUp, 0.001);
    const auto [horizontal, vertical] = offset(written.pos, truth.data());
    EXPECT_LT(horizontal, 0.2);
    EXPECT_LT(vertical, 0.3);

    // GSV sentences per signal, the first of L1 C/A (signal id 1).
    std::vector<std::string> signalIds;
    int listed = 0;
    for (const std::string& line : lines) {
      if (line.find("GSV,") == 3) signalIds.push_back(split(line.substr(0, line.find('*')), ',').back());
      listed += line.rfind("(", 0) == 0;
    }
    ASSERT_FALSE(signalIds.empty());
    EXPECT_EQ(signalIds.front(), "1");
    EXPECT_EQ(listed, d.received);
  }
  EXPECT_EQ(epoch, direct.size());
}

TEST_F(Rtcm3Positioning, MessageNineNineNineNeverReachesTheDecoder) {
  feed(FrameBuilder(999).put(8, LUMO_RTCM3_999_EPVT).put(12, 77).put(6, 0).put(4, 4).put(64, 0).frame());
  EXPECT_EQ(take(), (std::vector<Event>{{"raw", 999, ""}, {"999", LUMO_RTCM3_999_EPVT, "station 77 quality 4"}}));
}

TEST_F(Rtcm3Positioning, EpochsWithoutEphemerisGiveNoText) {
  rtcm3_streams::Stream observations;
  for (const Bytes& frame : stream.frames) {
    if (sim_static_rtcm::messageNumber(frame) != 1019) observations.frames.push_back(frame);
  }
  feed(observations.bytes());
  EXPECT_TRUE(texts.empty());
  const std::vector<Event> all = take();
  EXPECT_EQ(std::count(all.begin(), all.end(), Event{"update", 1, ""}), sim_static_rtcm::kEpochs);
}

TEST_F(Rtcm3Positioning, E2EFramesGiveTheSameTexts) {
  feed(stream.bytes());
  const std::vector<std::string> plain = std::exchange(texts, {});
  take();
  centre.clear_cache([this] { rtcm->reset(); });
  setModule(dv::module_HX8T_AB);
  feed(wrapped(stream.frames), 333);
  EXPECT_EQ(withoutReceptionTimes(texts), withoutReceptionTimes(plain));
  const std::vector<Event> framed = take();
  // An epoch's last E2E frame, then the update and text, the record, and the frame it carried.
  const auto update = std::find(framed.begin(), framed.end(), Event{"update", 1, ""});
  ASSERT_TRUE(update - framed.begin() >= 1 && framed.end() - update >= 4);
  EXPECT_EQ(update[-1].kind, "e2e");
  EXPECT_EQ(update[1], (Event{"text", 0, "[OBS"}));
  EXPECT_EQ(update[2].kind + std::to_string(update[2].number), "msg1077");
  EXPECT_EQ(update[3], (Event{"raw", 1077, ""}));
}

TEST_F(Rtcm3Positioning, ResetInTheMiddleStartsDecodingAfresh) {
  feed(stream.bytes());
  const std::vector<std::string> fresh = std::exchange(texts, {});
  const Bytes bytes = stream.bytes();
  feed(Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
  centre.clear_cache([this] { rtcm->reset(); });
  texts.clear();
  feed(bytes);
  EXPECT_EQ(withoutReceptionTimes(texts), withoutReceptionTimes(fresh));
}

}  // namespace
