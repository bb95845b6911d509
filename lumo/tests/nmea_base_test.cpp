#include "debug_capture.hpp"
#include "lumo_nmea.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NmeaBase, ClassifiesTalkerAndType) {
  struct Case {
    const char* text;
    int talker;
    int type;
  };
  const Case cases[] = {
      {"$GPRMC,1*00", LUMO_NMEA_TALKER_GP, LUMO_NMEA_TYPE_RMC},
      {"$GLGGA", LUMO_NMEA_TALKER_GL, LUMO_NMEA_TYPE_GGA},
      {"$GAGNS", LUMO_NMEA_TALKER_GA, LUMO_NMEA_TYPE_GNS},
      {"$GBGSA", LUMO_NMEA_TALKER_GB, LUMO_NMEA_TYPE_GSA},
      {"$GIGSV", LUMO_NMEA_TALKER_GI, LUMO_NMEA_TYPE_GSV},
      {"$BDVTG", LUMO_NMEA_TALKER_BD, LUMO_NMEA_TYPE_VTG},
      {"$GNGLL", LUMO_NMEA_TALKER_GN, LUMO_NMEA_TYPE_GLL},
      {"$GQZDA", LUMO_NMEA_TALKER_GQ, LUMO_NMEA_TYPE_ZDA},
      {"$PNGRS", LUMO_NMEA_TALKER_PN, LUMO_NMEA_TYPE_GRS},
      {"$XXGST,1", -1, -1},
      {"xGPGGA", LUMO_NMEA_TALKER_GP, LUMO_NMEA_TYPE_GGA},  // the '$' is not tested
      {"$GPGG", LUMO_NMEA_TALKER_GP, -1},
      {"$G", -1, -1},
      {"", -1, -1},
  };
  for (const Case& c : cases) {
    LUMO_NMEA_Base_T base;
    std::memset(&base, 0x55, sizeof(base));
    const uint16_t len = static_cast<uint16_t>(std::strlen(c.text));
    ASSERT_EQ(LUMO_Get_NMEA_Base(&base, c.text, len), LUMO_OK) << c.text;
    EXPECT_EQ(base.talker, c.talker) << c.text;
    EXPECT_EQ(base.type, c.type) << c.text;
    EXPECT_EQ(base.len, len) << c.text;
    EXPECT_STREQ(base.text, c.text);
  }
}

TEST(NmeaBase, RejectsOverLongTextAndNull) {
  const std::string text(LUMO_NMEA_TEXT_CAPACITY, 'a');
  LUMO_NMEA_Base_T base;
  std::memset(&base, 0x55, sizeof(base));
  DebugCapture debug;
  EXPECT_EQ(LUMO_Get_NMEA_Base(&base, text.data(), static_cast<uint16_t>(text.size())), LUMO_ERROR_E2LEN);
  EXPECT_EQ(debug.name(), "LUMO_Get_NMEA_Base");
  EXPECT_EQ(base.len, 0);
  EXPECT_EQ(base.text[0], '\0');
  EXPECT_EQ(base.type, -1);
  EXPECT_EQ(LUMO_Get_NMEA_Base(&base, text.data(), LUMO_NMEA_MAX_LENGTH), LUMO_OK);
  EXPECT_EQ(std::strlen(base.text), size_t{LUMO_NMEA_MAX_LENGTH});
  EXPECT_EQ(LUMO_Get_NMEA_Base(nullptr, "$GPGGA", 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Get_NMEA_Base(&base, nullptr, 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
}

TEST(NmeaLookups, DirectionsAndSystems) {
  EXPECT_EQ(LUMO_Get_NMEA_Direction('N'), 0);
  EXPECT_EQ(LUMO_Get_NMEA_Direction('S'), 1);
  EXPECT_EQ(LUMO_Get_NMEA_Direction('E'), 2);
  EXPECT_EQ(LUMO_Get_NMEA_Direction('W'), 3);
  EXPECT_EQ(LUMO_Get_NMEA_Direction('n'), -1);
  EXPECT_EQ(LUMO_Get_NMEA_Direction('\0'), -1);

  const int system_bits[] = {-1, 1, 4, 8, 32, 16, 64, -1};  // ids 0..7
  for (int id = 0; id < 8; ++id) EXPECT_EQ(LUMO_Get_NMEA_SYS(id), system_bits[id]) << id;
  EXPECT_EQ(LUMO_Get_NMEA_SYS(-1), -1);

  const int talker_bits[] = {1, 4, 8, 32, 64, 32, 255, 16, 32};  // GP GL GA GB GI BD GN GQ PN
  for (int t = 0; t < 9; ++t) EXPECT_EQ(LUMO_NMEA_TalkerId2SYS(t), talker_bits[t]) << t;
  EXPECT_EQ(LUMO_NMEA_TalkerId2SYS(-1), 255);
  EXPECT_EQ(LUMO_NMEA_TalkerId2SYS(9), 255);
}

TEST(NmeaLookups, SignalNames) {
  struct Case {
    int system;
    int id;
    const char* name;
  };
  const Case cases[] = {
      {LUMO_NMEA_SYS_GPS, 0, "-"},
      {LUMO_NMEA_SYS_GPS, 1, "L1 C/A"},
      {LUMO_NMEA_SYS_GPS, 8, "L5 Q"},
      {LUMO_NMEA_SYS_GPS, 9, "Reserved"},
      {LUMO_NMEA_SYS_GPS, 10, "10"},
      {LUMO_NMEA_SYS_GLONASS, 3, "G2 C/A"},
      {LUMO_NMEA_SYS_GLONASS, 5, "Reserved"},
      {LUMO_NMEA_SYS_GALILEO, 1, "E5a"},
      {LUMO_NMEA_SYS_GALILEO, 7, "L1 BC"},
      {LUMO_NMEA_SYS_GALILEO, 8, "Reserved"},
      {LUMO_NMEA_SYS_GALILEO, 9, "9"},
      {LUMO_NMEA_SYS_QZSS, 10, "L6 L6E"},
      {LUMO_NMEA_SYS_QZSS, 11, "Reserved"},
      {LUMO_NMEA_SYS_BEIDOU, 5, "B2a B2-a"},
      {LUMO_NMEA_SYS_BEIDOU, 13, "Reserved"},
      {LUMO_NMEA_SYS_BEIDOU, 14, "14"},
      {LUMO_NMEA_SYS_NAVIC, 5, "L1 SPS"},
      {LUMO_NMEA_SYS_NAVIC, 6, "Reserved"},
  };
  for (const Case& c : cases) {
    char buf[LUMO_NMEA_SIGNAL_NAME_CAPACITY] = {};
    EXPECT_EQ(LUMO_NMEA_Sig2Str(c.system, c.id, buf), LUMO_OK);
    EXPECT_STREQ(buf, c.name) << c.system << " " << c.id;
  }
  char buf[LUMO_NMEA_SIGNAL_NAME_CAPACITY] = "untouched";
  EXPECT_EQ(LUMO_NMEA_Sig2Str(2, 1, buf), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_NMEA_Sig2Str(LUMO_NMEA_SYS_NONE, 1, buf), LUMO_ERROR_EPARM);
  EXPECT_STREQ(buf, "untouched");
  EXPECT_EQ(LUMO_NMEA_Sig2Str(LUMO_NMEA_SYS_GPS, 1, nullptr), LUMO_ERROR_EPARM);
}

TEST(NmeaTime, UpdateTime) {
  double t[LUMO_TIME_FIELDS] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(LUMO_Update_Time(t, "003956.25", "120419"), LUMO_OK);
  const double expected[] = {2019, 4, 12, 0, 39, 56.25};
  for (int i = 0; i < LUMO_TIME_FIELDS; ++i) EXPECT_DOUBLE_EQ(t[i], expected[i]) << i;

  // Without a date the date stays; the century turns at 80.
  ASSERT_EQ(LUMO_Update_Time(t, "235960", nullptr), LUMO_OK);
  EXPECT_EQ(t[LUMO_TIME_YEAR], 2019);
  EXPECT_EQ(t[LUMO_TIME_HOUR], 23);
  EXPECT_EQ(t[LUMO_TIME_SECOND], 60);
  const struct {
    const char* date;
    double year;
  } centuries[] = {{"010100", 2000}, {"010179", 2079}, {"010180", 1980}, {"010199", 1999}};
  for (const auto& c : centuries) {
    ASSERT_EQ(LUMO_Update_Time(t, "000000", c.date), LUMO_OK);
    EXPECT_EQ(t[LUMO_TIME_YEAR], c.year) << c.date;
  }

  const double before[LUMO_TIME_FIELDS] = {t[0], t[1], t[2], t[3], t[4], t[5]};
  for (const auto& bad : {std::pair<const char*, const char*>{"12345", nullptr},
                          {"1234a6", nullptr},
                          {"123456.x", nullptr},
                          {"123456 ", nullptr},
                          {"123456", "1204"},
                          {"123456", "12041a"},
                          {"123456", "1204190"}}) {
    EXPECT_EQ(LUMO_Update_Time(t, bad.first, bad.second), LUMO_ERROR_EPARM) << bad.first;
  }
  for (int i = 0; i < LUMO_TIME_FIELDS; ++i) EXPECT_EQ(t[i], before[i]);
  EXPECT_EQ(LUMO_Update_Time(nullptr, "000000", nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Update_Time(t, nullptr, nullptr), LUMO_ERROR_EPARM);
}

}  // namespace
