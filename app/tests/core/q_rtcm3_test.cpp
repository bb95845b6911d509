#include "q_rtcm3.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_frames.h"
#include "hex.hpp"
#include "qparsercenter.h"
#include "rtcm3_frames.hpp"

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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

}  // namespace
