#include "rtcm_to_nmea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rinex_support.hpp"
#include "rtcm3_records.h"
#include "rtcm_decoder_fixture.hpp"
#include "support/rtcm3_streams.hpp"

namespace {

const LUMO_TIME_S kDataTime = rinex_test::at(2023, 1, 8, 10, 30, 0);

std::string simStatic(const std::string& name) { return std::string(LUMO_TEST_DATA_DIR) + "/sim-static/" + name; }

std::string lineOf(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// The ephemeris line names the ephemeris that came in, also for the kinds stored apart from GPS's: GLONASS by
// slot and Galileo F/NAV in the second set.
TEST(RtcmToNmea, EphemerisLineOfTheMessageThatCameIn) {
  const rtcm3_test::PinnedClock clock(rtcm3_test::utc(2023, 1, 8, 12));
  const auto nav = rinex_test::make_records();
  for (const char* file : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_RN.23G", "Spirent_RINEX_EN.23L"}) {
    ASSERT_EQ(nav->read(simStatic(file)), 1) << file;
  }
  rtcm3_streams::Record encoder;
  rtcm3_streams::place_ephemerides(nav->nav, kDataTime, encoder.get());
  const LUMO_NAV_S& placed = encoder->nav;

  struct Case {
    int message;
    int sat;
    LUMO_TIME_S toe;
    int iode, iodc, week;
  };
  // The first satellite of each kind with an ephemeris in place.
  std::map<int, Case> cases;
  for (int sat = LUMO_MAXSAT; sat >= 1; --sat) {
    int prn = 0;
    const int system = LUMO_satsys(sat, &prn);
    const LUMO_EPH_S& inav = placed.eph[sat - 1];
    const LUMO_EPH_S& fnav = placed.eph[sat - 1 + LUMO_MAXSAT];
    if (system == LUMO_SYS_GPS && inav.sat == sat) {
      cases[1019] = {1019, sat, inav.toe, inav.iode, inav.iodc, inav.week};
    } else if (system == LUMO_SYS_GAL && fnav.sat == sat) {
      cases[1045] = {1045, sat, fnav.toe, fnav.iode, fnav.iode, fnav.week};  // F/NAV has no IODC
    } else if (system == LUMO_SYS_GLO && placed.geph[prn - 1].sat == sat) {
      int week = 0;
      LUMO_time2gpst(placed.geph[prn - 1].toe, &week);
      cases[1020] = {1020, sat, placed.geph[prn - 1].toe, placed.geph[prn - 1].iode, 0, week};
    }
  }
  ASSERT_EQ(cases.size(), 3u);

  auto converter = std::make_unique<RtcmToNmea>();
  auto records = std::make_unique<Rtcm3Records>();
  for (const auto& [message, c] : cases) {
    SCOPED_TRACE(message);
    encoder->ephsat = c.sat;
    const rtcm3_streams::Bytes frame = rtcm3_streams::frame(encoder.get(), c.message);
    ASSERT_FALSE(frame.empty());
    const Rtcm3Records::Parsed parsed = records->parse(frame.data(), static_cast<uint16_t>(frame.size()));
    ASSERT_EQ(converter->update(parsed.message), RtcmToNmea::kEphemeris);
    ASSERT_TRUE(converter->writeText(RtcmToNmea::kEphemeris));
    const std::string text = converter->text();
    EXPECT_EQ(text.rfind("\n[EPH Get Time:", 0), 0u) << text;
    char id[LUMO_SATID_SIZE], toe[LUMO_TIME_STR_SIZE];
    LUMO_satno2id(c.sat, id);
    LUMO_time2str(c.toe, toe, 0);
    char expected[160];
    std::snprintf(expected, sizeof expected, "%-3s : toe:%s ttr:", id, toe);
    const std::string line = lineOf(text, expected);
    ASSERT_FALSE(line.empty()) << text;
    std::snprintf(expected, sizeof expected, "iode:%3d iodc:%3d svh:00 week:%5d", c.iode, c.iodc, c.week);
    EXPECT_NE(line.find(expected), std::string::npos) << line;
  }
}

// 96 observations with six signals each: the text ends, on a whole line, inside its buffer; the sentences of
// the solution come first.
TEST(RtcmToNmea, AFullEpochStaysInsideTheText) {
  const auto data = rinex_test::make_records();
  ASSERT_EQ(data->read(simStatic("Iono-none_tropo-none/Spirent_RINEX_MO.obs")), 1);
  ASSERT_EQ(data->read(simStatic("Spirent_RINEX_GN.23N")), 1);
  auto converter = std::make_unique<RtcmToNmea>();
  LUMO_RTCM_S* decoder = converter->decoder();
  const LUMO_TIME_S epoch = data->obs.data[0].time;
  rtcm3_streams::place_ephemerides(data->nav, epoch, decoder);
  decoder->time = epoch;

  // The first epoch's GPS records, then satellites without ephemeris up to the limit; every slot received,
  // with values as wide as a decoded message can give.
  constexpr double kWidest = -99999999.999;
  int n = 0;
  for (int i = 0; i < data->obs.n && LUMO_timediff(data->obs.data[i].time, epoch) == 0.0; ++i) {
    if (LUMO_satsys(data->obs.data[i].sat, nullptr) == LUMO_SYS_GPS) decoder->obs.data[n++] = data->obs.data[i];
  }
  ASSERT_GE(n, 4);
  for (int sat = LUMO_MAXSAT; n < LUMO_MAXOBS; --sat) {
    if (LUMO_satsys(sat, nullptr) == LUMO_SYS_GPS) continue;
    LUMO_OBS_DATA_S o{};
    o.time = epoch;
    o.sat = static_cast<uint8_t>(sat);
    o.rcv = 1;
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      o.P[slot] = o.L[slot] = kWidest;
      o.code[slot] = LUMO_obs2code("1C");
      o.LLI[slot] = 3;
    }
    decoder->obs.data[n++] = o;
  }
  for (int k = 0; k < n; ++k) {
    for (uint16_t& snr : decoder->obs.data[k].SNR) snr = 60000;
  }
  decoder->obs.n = n;

  ASSERT_TRUE(converter->writeText(RtcmToNmea::kObservationEpoch));
  const std::string text = converter->text();
  EXPECT_LT(text.size(), RtcmToNmea::kTextSize);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find("GGA,"), text.find('$') + 3) << "the GGA sentence first";
  EXPECT_NE(text.find("GSV,"), std::string::npos);
  const size_t listed = std::count(text.begin(), text.end(), '(');
  EXPECT_GT(listed, 0u);
  EXPECT_LT(listed, static_cast<size_t>(LUMO_MAXOBS * LUMO_NSLOT)) << "the text cannot hold them all";
}

}  // namespace
