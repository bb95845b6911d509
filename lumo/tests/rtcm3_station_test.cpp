// Station, text and ephemeris parsers on built frames: presence rule, zero-means-absent, the 1013 count and
// the 1020 time fields.
#include "debug_capture.hpp"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_station.h"
#include "rtcm3_frames.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

template <typename Record, typename Parser>
std::unique_ptr<Record> parse(Parser parser, const Bytes& frame) {
  LUMO_RTCM3_MSG_Base_T base;
  EXPECT_EQ(LUMO_Get_RTCM3_Base(&base, frame.data(), static_cast<uint16_t>(frame.size())), LUMO_OK);
  auto record = std::make_unique<Record>();
  std::memset(static_cast<void*>(record.get()), 0xA5, sizeof(Record));  // whatever an earlier use left
  EXPECT_EQ(parser(record.get(), &base, frame.data(), static_cast<uint16_t>(frame.size())), LUMO_OK);
  return record;
}

FrameBuilder station_1005(int64_t y) {
  return FrameBuilder(1005)
      .put(12, 2003)
      .put(6, 0)
      .put(4, 0b1000)
      .put_signed(38, 11141045999)
      .put(2, 0)
      .put_signed(38, y)
      .put(2, 1)
      .put_signed(38, 39755214643);
}

TEST(Rtcm3Station, ZeroCoordinateIsAbsentAndReadingGoesOn) {
  const auto r = parse<LUMO_RTCM3_MSG_1005_T>(LUMO_Parser_RTCM3_1005, station_1005(0).frame());
  EXPECT_EQ(r->ecef_y.present, 0);
  EXPECT_EQ(r->ecef_y.value, 0.0);
  EXPECT_EQ(r->ecef_y.bits, 38);
  EXPECT_EQ(r->qcInd.present, 1);
  EXPECT_EQ(r->qcInd.value, 1);
  EXPECT_EQ(r->ecef_z.present, 1);
  EXPECT_NEAR(r->ecef_z.value, 3975521.4643, 1e-6);
  EXPECT_EQ(r->base.msg_num, 1005u);
}

TEST(Rtcm3Station, ShortFrameLeavesTheRestAbsent) {
  // Message number and station ID only: the 6-bit ITRF year would reach into the CRC.
  const auto r = parse<LUMO_RTCM3_MSG_1005_T>(LUMO_Parser_RTCM3_1005, FrameBuilder(1005).put(12, 2003).frame());
  EXPECT_EQ(r->staid.present, 1);
  EXPECT_EQ(r->staid.value, 2003);
  EXPECT_EQ(r->itrf.present, 0);
  EXPECT_EQ(r->itrf.bits, 0);
  EXPECT_EQ(r->ecef_x.present, 0);
  EXPECT_EQ(r->ecef_z.value, 0.0);

  // 1006 whose height is 0: present, unlike the coordinates.
  const auto h = parse<LUMO_RTCM3_MSG_1006_T>(LUMO_Parser_RTCM3_1006, station_1005(-48507297108).put(16, 0).frame());
  EXPECT_EQ(h->ant_h.present, 1);
  EXPECT_EQ(h->ant_h.value, 0.0);
  EXPECT_NEAR(h->ecef_y.value, -4850729.7108, 1e-6);
}

TEST(Rtcm3Station, SystemParameterCount) {
  // Announced count 2.
  FrameBuilder announced(1013);
  announced.put(12, 1).put(16, 60382).put(17, 59727).put(5, 2).put(8, 18);
  announced.put(12, 1005).put(1, 0).put(16, 50).put(12, 1077).put(1, 1).put(16, 10);
  const auto a = parse<LUMO_RTCM3_MSG_1013_T>(LUMO_Parser_RTCM3_1013, announced.frame());
  EXPECT_EQ(a->num_msgs.value, 2);
  EXPECT_EQ(a->entries[1].msgid.value, 1077);
  EXPECT_EQ(a->entries[1].sync.value, 1);
  EXPECT_DOUBLE_EQ(a->entries[0].tra_itvr.value, 5.0);
  EXPECT_EQ(a->entries[2].msgid.present, 0);

  // No count and a 25-byte frame: (200 - 118) / 29 = 2 entries.
  Bytes payload(19, 0);
  payload[0] = 0x3F;
  payload[1] = 0x50;  // 1013
  const auto d = parse<LUMO_RTCM3_MSG_1013_T>(LUMO_Parser_RTCM3_1013, FrameBuilder::wrap(payload));
  EXPECT_EQ(d->num_msgs.value, 2);
  EXPECT_EQ(d->num_msgs.present, 1);
  EXPECT_EQ(d->entries[1].msgid.present, 1);
  EXPECT_EQ(d->entries[2].msgid.present, 0);

  // Too short for any entry, and longer than any frame: the count stays within 0..279.
  const auto s = parse<LUMO_RTCM3_MSG_1013_T>(LUMO_Parser_RTCM3_1013, FrameBuilder::wrap(Bytes{0x3F, 0x50, 0}));
  EXPECT_EQ(s->num_msgs.value, 0);
  Bytes huge(LUMO_RTCM3_FRAME_CAPACITY + 64, 0);
  huge[0] = 0xD3;
  huge[3] = 0x3F;
  huge[4] = 0x50;
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_Get_RTCM3_Base(&base, huge.data(), 16);
  auto l = std::make_unique<LUMO_RTCM3_MSG_1013_T>();
  ASSERT_EQ(LUMO_Parser_RTCM3_1013(l.get(), &base, huge.data(), static_cast<uint16_t>(huge.size())), LUMO_OK);
  EXPECT_EQ(l->num_msgs.value, LUMO_RTCM3_1013_MAX_ENTRIES);
  EXPECT_EQ(l->entries[LUMO_RTCM3_1013_MAX_ENTRIES - 1].msgid.present, 1);
}

TEST(Rtcm3Station, TextMessage) {
  FrameBuilder f(1029);
  f.put(12, 7).put(16, 60382).put(17, 59727).put(7, 3).put(8, 3).put(8, 'a').put(8, 'b').put(8, 'c');
  const auto r = parse<LUMO_RTCM3_MSG_1029_T>(LUMO_Parser_RTCM3_1029, f.frame());
  EXPECT_EQ(r->num_chs.value, 3);
  EXPECT_EQ(r->num_utf8.value, 3);
  EXPECT_EQ(std::string({r->utf8[0].value, r->utf8[1].value, r->utf8[2].value}), "abc");
  EXPECT_EQ(r->utf8[2].type, LUMO_TYPE_CHAR);
  EXPECT_EQ(r->utf8[3].present, 0);
}

TEST(Rtcm3Ephemeris, GlonassTimeFields) {
  FrameBuilder f(1020);
  f.put(6, 9).put(5, 5).put(1, 1).put(1, 1).put(2, 1);
  f.put(5, 12).put(6, 34).put(1, 1);  // tk 12:34:30
  f.put(1, 0).put(1, 1).put(7, 48);   // tb 48 x 15 min
  f.put(24, 0x800001);                // vel_X sign-magnitude -1
  const auto r = parse<LUMO_RTCM3_MSG_1020_T>(LUMO_Parser_RTCM3_1020, f.frame());
  EXPECT_EQ(r->tk.value, 12);
  EXPECT_EQ(r->tk_h.value, 12);
  EXPECT_EQ(r->tk_m.value, 34);
  EXPECT_EQ(r->tk_s.value, 30);
  EXPECT_EQ(r->tk_s.raw, 1);
  EXPECT_EQ(r->tb.value, 720);
  EXPECT_EQ(r->tb.raw, 48);
  EXPECT_EQ(r->vel_X.raw, -1);
  EXPECT_DOUBLE_EQ(r->vel_X.value, -0x1p-20);
  EXPECT_EQ(r->pos_X.present, 0);
}

TEST(Rtcm3Ephemeris, GalileoInavHealthBits) {
  FrameBuilder g(1046);
  g.put(6, 5).put(12, 1281).put(10, 22).put(8, 107);
  for (int bits : {14, 14, 6, 21, 31, 16, 16, 32, 16, 32, 16, 32, 14, 16, 32, 16, 32, 16, 32, 24}) g.put(bits, 0);
  g.put(10, 0).put(10, 0).put(2, 0).put(1, 1).put(2, 2).put(1, 1).put(1, 0);
  const auto r = parse<LUMO_RTCM3_MSG_1046_T>(LUMO_Parser_RTCM3_1046, g.frame());
  EXPECT_EQ(r->e5b_hs.value, 0);
  EXPECT_EQ(r->e5b_dvs.value, 1);
  EXPECT_EQ(r->e1_hs.value, 2);
  EXPECT_EQ(r->e1_dvs.value, 1);
  EXPECT_EQ(r->reserved.present, 1);
  EXPECT_EQ(r->sva.value, 107);
}

TEST(Rtcm3Ephemeris, ValueTypesFollowTheTables) {
  // All bits set: widths, scales and type codes show in the values.
  Bytes ones(80, 0xFF);
  const auto q = parse<LUMO_RTCM3_MSG_1044_T>(LUMO_Parser_RTCM3_1044,
                                              FrameBuilder::wrap(Bytes{0x41, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(q->satid.value, 15);  // 4 bits, no PRN offset
  EXPECT_EQ(q->toc.type, LUMO_TYPE_DOUBLE);
  EXPECT_EQ(q->toc.value, 65535.0 * 16);
  ones[0] = 0x41;
  ones[1] = 0x1F;  // 1041
  const auto n = parse<LUMO_RTCM3_MSG_1041_T>(LUMO_Parser_RTCM3_1041, FrameBuilder::wrap(ones));
  EXPECT_EQ(n->toe.type, LUMO_TYPE_I32);
  EXPECT_EQ(n->toe.value, 65535 * 16);
  EXPECT_EQ(n->af0.raw, -1);
  EXPECT_EQ(n->e.raw, 0xFFFFFFFF);
  ones[0] = 0x3F;
  ones[1] = 0xBF;  // 1019, long enough for every field
  const auto g = parse<LUMO_RTCM3_MSG_1019_T>(LUMO_Parser_RTCM3_1019, FrameBuilder::wrap(ones));
  EXPECT_EQ(g->flag.type, LUMO_TYPE_U32);
  EXPECT_EQ(g->fit.present, 1);
  EXPECT_EQ(g->toes.value, 65535u * 16);
}

TEST(Rtcm3Station, NullArgumentsAreReportedUnderTheParsersName) {
  DebugCapture debug;
  const Bytes frame = station_1005(1).frame();
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_Get_RTCM3_Base(&base, frame.data(), static_cast<uint16_t>(frame.size()));
  LUMO_RTCM3_MSG_1019_T r;
  r.satid.value = 77;
  EXPECT_EQ(LUMO_Parser_RTCM3_1019(nullptr, &base, frame.data(), 25), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_RTCM3_1019");
  EXPECT_EQ(LUMO_Parser_RTCM3_1019(&r, nullptr, frame.data(), 25), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_RTCM3_1019(&r, &base, nullptr, 25), LUMO_ERROR_EPARM);
  EXPECT_EQ(r.satid.value, 77);  // untouched
  auto t = std::make_unique<LUMO_RTCM3_MSG_1013_T>();
  EXPECT_EQ(LUMO_Parser_RTCM3_1013(t.get(), &base, nullptr, 25), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Parser_RTCM3_1013");
}

}  // namespace
