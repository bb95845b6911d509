#include "debug_capture.hpp"
#include "lumo_nmea.h"
#include "nmea_sentence.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Parses a sentence body (without '$' and checksum) into a record first filled with junk, so that any field
// the parser forgets shows.
template <typename Record, typename Parser>
std::unique_ptr<Record> parse_body(Parser parser, const std::string& body) {
  const std::string text = nmea_sentence(body) + "\r\n";
  const auto len = static_cast<uint16_t>(text.size());
  LUMO_NMEA_Base_T base;
  EXPECT_EQ(LUMO_Get_NMEA_Base(&base, text.data(), len), LUMO_OK);
  auto record = std::make_unique<Record>();
  std::memset(record.get(), 0x5A, sizeof(Record));
  EXPECT_EQ(parser(record.get(), &base, text.data(), len), LUMO_OK);
  EXPECT_EQ(std::memcmp(&record->base, &base, sizeof(base)), 0);
  return record;
}

template <typename Field, typename Value>
::testing::AssertionResult Has(const Field& f, Value value, const std::string& raw) {
  if (!f.present) return ::testing::AssertionFailure() << "absent, raw '" << f.raw << "'";
  if (f.value != static_cast<decltype(f.value)>(value)) return ::testing::AssertionFailure() << "value " << +f.value;
  if (raw != f.raw || f.raw_len != raw.size()) return ::testing::AssertionFailure() << "raw '" << f.raw << "'";
  return ::testing::AssertionSuccess();
}

template <typename Field>
::testing::AssertionResult Absent(const Field& f, const std::string& raw = "") {
  if (f.present || f.value != 0) return ::testing::AssertionFailure() << "present, value " << +f.value;
  if (raw != f.raw || f.raw_len != raw.size()) return ::testing::AssertionFailure() << "raw '" << f.raw << "'";
  return ::testing::AssertionSuccess();
}

TEST(NmeaParsers, Gga) {
  auto r = parse_body<LUMO_NMEA_GGA_T>(LUMO_Parser_GGA,
                                  "GNGGA,092725.00,4717.11399,N,00833.91590,W,5,08,1.01,499.6,M,48.0,M,1.5,0133");
  EXPECT_EQ(r->base.type, LUMO_NMEA_TYPE_GGA);
  EXPECT_TRUE(Has(r->time, 92725.0, "092725.00"));
  EXPECT_TRUE(Has(r->lat, 4717.11399, "4717.11399"));
  EXPECT_TRUE(Has(r->NS, 'N', "N"));
  EXPECT_TRUE(Has(r->lon, 833.9159, "00833.91590"));
  EXPECT_TRUE(Has(r->EW, 'W', "W"));
  EXPECT_TRUE(Has(r->quality, 5, "5"));
  EXPECT_EQ(r->quality.type, LUMO_TYPE_U8);
  EXPECT_TRUE(Has(r->numSV, 8, "08"));
  EXPECT_TRUE(Has(r->HDOP, 1.01, "1.01"));
  EXPECT_TRUE(Has(r->alt, 499.6, "499.6"));
  EXPECT_EQ(r->alt.type, LUMO_TYPE_DOUBLE);
  EXPECT_TRUE(Has(r->altUnit, 'M', "M"));
  EXPECT_TRUE(Has(r->sep, 48.0, "48.0"));
  EXPECT_TRUE(Has(r->sepUnit, 'M', "M"));
  EXPECT_TRUE(Has(r->diffAge, 1.5, "1.5"));
  EXPECT_TRUE(Has(r->diffStation, 133, "0133"));
  EXPECT_EQ(r->diffStation.type, LUMO_TYPE_U16);
}

TEST(NmeaParsers, EmptyMissingAndNonNumericFieldsStayAbsent) {
  auto r = parse_body<LUMO_NMEA_GGA_T>(LUMO_Parser_GGA, "GPGGA,,4807.0x8,N,,E,,-1,1e999");
  EXPECT_TRUE(Absent(r->time));
  EXPECT_TRUE(Absent(r->lat, "4807.0x8"));
  EXPECT_TRUE(Has(r->NS, 'N', "N"));
  EXPECT_TRUE(Absent(r->lon));
  EXPECT_TRUE(Absent(r->quality));
  EXPECT_TRUE(Absent(r->numSV, "-1"));  // no sign for an unsigned field
  EXPECT_TRUE(Absent(r->HDOP, "1e999"));
  EXPECT_TRUE(Absent(r->diffStation));  // beyond the end of a short sentence
  EXPECT_EQ(r->diffStation.type, LUMO_TYPE_U16);

  // Values out of their type's range, and a field longer than the raw text holds.
  const std::string wide(300, '7');
  auto z = parse_body<LUMO_NMEA_ZDA_T>(LUMO_Parser_ZDA, "GPZDA,000000,32,256,70000,-129," + wide);
  EXPECT_TRUE(Has(z->day, 32, "32"));
  EXPECT_TRUE(Absent(z->month, "256"));
  EXPECT_TRUE(Absent(z->year, "70000"));
  EXPECT_TRUE(Absent(z->localhour, "-129"));
  EXPECT_TRUE(Absent(z->localmin, wide.substr(0, LUMO_FIELD_RAW_CAPACITY - 1)));
}

TEST(NmeaParsers, NoFieldSurvivesFromAnEarlierSentence) {
  const std::string full = nmea_sentence("GPRMC,083559.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V");
  const std::string shorter = nmea_sentence("GPRMC,083600.00,V");
  LUMO_NMEA_Base_T base;
  auto r = std::make_unique<LUMO_NMEA_RMC_T>();
  LUMO_Get_NMEA_Base(&base, full.data(), static_cast<uint16_t>(full.size()));
  ASSERT_EQ(LUMO_Parser_RMC(r.get(), &base, full.data(), static_cast<uint16_t>(full.size())), LUMO_OK);
  ASSERT_TRUE(r->lat.present);
  LUMO_Get_NMEA_Base(&base, shorter.data(), static_cast<uint16_t>(shorter.size()));
  ASSERT_EQ(LUMO_Parser_RMC(r.get(), &base, shorter.data(), static_cast<uint16_t>(shorter.size())), LUMO_OK);
  EXPECT_STREQ(r->base.text, shorter.c_str());
  EXPECT_TRUE(Has(r->status, 'V', "V"));
  EXPECT_TRUE(Absent(r->lat));
  EXPECT_TRUE(Absent(r->date));
  EXPECT_TRUE(Absent(r->navStatus));
}

TEST(NmeaParsers, Rmc) {
  auto r = parse_body<LUMO_NMEA_RMC_T>(LUMO_Parser_RMC,
                                  "GNRMC,003956.00,A,4552.65403,S,17030.00668,E,0.025,12.5,120419,11.5985,E,A,V");
  EXPECT_TRUE(Has(r->time, 3956.0, "003956.00"));
  EXPECT_TRUE(Has(r->status, 'A', "A"));
  EXPECT_TRUE(Has(r->lat, 4552.65403, "4552.65403"));
  EXPECT_TRUE(Has(r->NS, 'S', "S"));
  EXPECT_TRUE(Has(r->lon, 17030.00668, "17030.00668"));
  EXPECT_TRUE(Has(r->EW, 'E', "E"));
  EXPECT_TRUE(Has(r->spd, 0.025, "0.025"));
  EXPECT_TRUE(Has(r->cog, 12.5, "12.5"));
  EXPECT_TRUE(Has(r->date, 120419, "120419"));
  EXPECT_TRUE(Has(r->mv, 11.5985, "11.5985"));
  EXPECT_TRUE(Has(r->mvEW, 'E', "E"));
  EXPECT_TRUE(Has(r->posMode, 'A', "A"));
  EXPECT_TRUE(Has(r->navStatus, 'V', "V"));
}

TEST(NmeaParsers, GnsModePerSystem) {
  auto r = parse_body<LUMO_NMEA_GNS_T>(LUMO_Parser_GNS, "GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,03,10.5,,,,,V");
  EXPECT_TRUE(Has(r->lon, 908.43828, "00908.43828"));
  EXPECT_TRUE(Has(r->posMode[0], 'A', "A"));
  EXPECT_TRUE(Has(r->posMode[1], 'N', "N"));
  for (int i = 2; i < LUMO_NMEA_GNS_MODE_SLOTS; ++i) EXPECT_TRUE(Absent(r->posMode[i])) << i;
  EXPECT_TRUE(Has(r->numSV, 3, "03"));
  EXPECT_TRUE(Has(r->HDOP, 10.5, "10.5"));
  EXPECT_TRUE(Absent(r->alt));
  EXPECT_TRUE(Absent(r->diffStation));
  EXPECT_TRUE(Has(r->navStatus, 'V', "V"));

  auto wide = parse_body<LUMO_NMEA_GNS_T>(LUMO_Parser_GNS, "GNGNS,,,,,,ADFRENSX,12");
  EXPECT_TRUE(Has(wide->posMode[6], 'S', "S"));  // the eighth character has no slot
  EXPECT_TRUE(Has(wide->numSV, 12, "12"));
}

TEST(NmeaParsers, Gsa) {
  auto r = parse_body<LUMO_NMEA_GSA_T>(LUMO_Parser_GSA, "GNGSA,A,3,13,16,21,,,,,,,,,107,1.05,0.64,0.83,4");
  EXPECT_TRUE(Has(r->opMode, 'A', "A"));
  EXPECT_TRUE(Has(r->navMode, 3, "3"));
  EXPECT_TRUE(Has(r->svId[0], 13, "13"));
  EXPECT_TRUE(Has(r->svId[2], 21, "21"));
  EXPECT_TRUE(Absent(r->svId[3]));
  EXPECT_TRUE(Has(r->svId[11], 107, "107"));
  EXPECT_TRUE(Has(r->PDOP, 1.05, "1.05"));
  EXPECT_TRUE(Has(r->HDOP, 0.64, "0.64"));
  EXPECT_TRUE(Has(r->VDOP, 0.83, "0.83"));
  EXPECT_TRUE(Has(r->systemId, 4, "4"));
  auto old = parse_body<LUMO_NMEA_GSA_T>(LUMO_Parser_GSA, "GPGSA,M,,,,,,,,,,,,,,,,");
  EXPECT_TRUE(Absent(old->navMode));
  EXPECT_TRUE(Absent(old->systemId));
}

TEST(NmeaParsers, GsvBlocksAndSignalId) {
  struct Case {
    const char* body;
    int blocks;
    bool has_signal;
    int signal;
  };
  const Case cases[] = {
      {"GPGSV,3,3,12,26,04,276,,27,15,218,31,29,24,004,13,1", 3, true, 1},
      {"GAGSV,3,1,09,02,00,179,,04,09,322,,07,11,134,11,11,09,227,,B", 4, true, 11},
      {"GPGSV,3,1,12,05,06,110,19,10,24,284,34,13,37,124,29,15,63,083,11", 4, false, 0},
      {"GPGSV,1,1,00,1", 0, true, 1},
      {"GPGSV,1,1,00", 0, false, 0},
      {"GPGSV,1,1,02,05,06", 1, false, 0},  // a cut block still counts, its missing fields absent
  };
  for (const Case& c : cases) {
    auto r = parse_body<LUMO_NMEA_GSV_T>(LUMO_Parser_GSV, c.body);
    EXPECT_EQ(r->svCount, c.blocks) << c.body;
    if (c.has_signal) {
      EXPECT_TRUE(Has(r->signalId, c.signal, std::string(1, c.body[std::strlen(c.body) - 1]))) << c.body;
    } else {
      EXPECT_FALSE(r->signalId.present) << c.body;
      EXPECT_EQ(r->signalId.value, 0) << c.body;
    }
    for (int b = c.blocks; b < LUMO_NMEA_GSV_BLOCKS; ++b) EXPECT_TRUE(Absent(r->sv[b].svid)) << c.body;
  }
  auto r = parse_body<LUMO_NMEA_GSV_T>(LUMO_Parser_GSV, cases[0].body);
  EXPECT_TRUE(Has(r->numSen, 3, "3"));
  EXPECT_TRUE(Has(r->senNum, 3, "3"));
  EXPECT_TRUE(Has(r->numSV, 12, "12"));
  EXPECT_TRUE(Has(r->sv[0].svid, 26, "26"));
  EXPECT_TRUE(Has(r->sv[0].elv, 4, "04"));
  EXPECT_TRUE(Has(r->sv[0].az, 276, "276"));
  EXPECT_TRUE(Absent(r->sv[0].cno));
  EXPECT_TRUE(Has(r->sv[2].cno, 13, "13"));
  auto cut = parse_body<LUMO_NMEA_GSV_T>(LUMO_Parser_GSV, cases[5].body);
  EXPECT_TRUE(Has(cut->sv[0].elv, 6, "06"));
  EXPECT_TRUE(Absent(cut->sv[0].az));
}

TEST(NmeaParsers, VtgGllZdaGrs) {
  auto v = parse_body<LUMO_NMEA_VTG_T>(LUMO_Parser_VTG, "GNVTG,77.52,T,65.1,M,0.004,N,0.008,K,D");
  EXPECT_TRUE(Has(v->cogt, 77.52, "77.52"));
  EXPECT_TRUE(Has(v->cogtUnit, 'T', "T"));
  EXPECT_TRUE(Has(v->cogm, 65.1, "65.1"));
  EXPECT_TRUE(Has(v->cogmUnit, 'M', "M"));
  EXPECT_TRUE(Has(v->sogn, 0.004, "0.004"));
  EXPECT_TRUE(Has(v->sognUnit, 'N', "N"));
  EXPECT_TRUE(Has(v->sogk, 0.008, "0.008"));
  EXPECT_TRUE(Has(v->sogkUnit, 'K', "K"));
  EXPECT_TRUE(Has(v->posMode, 'D', "D"));

  auto g = parse_body<LUMO_NMEA_GLL_T>(LUMO_Parser_GLL, "GNGLL,4552.65403,S,17030.00668,E,003956.00,A,A");
  EXPECT_TRUE(Has(g->lat, 4552.65403, "4552.65403"));
  EXPECT_TRUE(Has(g->NS, 'S', "S"));
  EXPECT_TRUE(Has(g->lon, 17030.00668, "17030.00668"));
  EXPECT_TRUE(Has(g->EW, 'E', "E"));
  EXPECT_TRUE(Has(g->time, 3956.0, "003956.00"));
  EXPECT_TRUE(Has(g->status, 'A', "A"));
  EXPECT_TRUE(Has(g->posMode, 'A', "A"));

  auto z = parse_body<LUMO_NMEA_ZDA_T>(LUMO_Parser_ZDA, "GNZDA,003956.00,07,04,2025,-05,30");
  EXPECT_TRUE(Has(z->time, 3956.0, "003956.00"));
  EXPECT_TRUE(Has(z->day, 7, "07"));
  EXPECT_TRUE(Has(z->month, 4, "04"));
  EXPECT_TRUE(Has(z->year, 2025, "2025"));
  EXPECT_EQ(z->year.type, LUMO_TYPE_U16);
  EXPECT_TRUE(Has(z->localhour, -5, "-05"));
  EXPECT_EQ(z->localhour.type, LUMO_TYPE_I8);
  EXPECT_TRUE(Has(z->localmin, 30, "30"));

  auto s = parse_body<LUMO_NMEA_GRS_T>(LUMO_Parser_GRS, "GPGRS,082632.00,1,0.54,-0.83,1.5,,,,,,,,,12.25,1,A");
  EXPECT_TRUE(Has(s->time, 82632.0, "082632.00"));
  EXPECT_TRUE(Has(s->mode, 1, "1"));
  EXPECT_TRUE(Has(s->resi[0], 0.54, "0.54"));
  EXPECT_TRUE(Has(s->resi[1], -0.83, "-0.83"));
  EXPECT_EQ(s->resi[1].type, LUMO_TYPE_DOUBLE);
  EXPECT_TRUE(Absent(s->resi[3]));
  EXPECT_TRUE(Has(s->resi[11], 12.25, "12.25"));
  EXPECT_TRUE(Has(s->systemId, 1, "1"));
  EXPECT_TRUE(Has(s->signalId, 10, "A"));
}

TEST(NmeaParsers, NullPointers) {
  LUMO_NMEA_Base_T base{};
  auto gga = std::make_unique<LUMO_NMEA_GGA_T>();
  DebugCapture debug;
  EXPECT_EQ(LUMO_Parser_GGA(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_GGA");
  EXPECT_EQ(LUMO_Parser_GGA(gga.get(), nullptr, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_GGA(gga.get(), &base, nullptr, 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_RMC(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_GNS(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_GSA(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_GSV(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_VTG(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_GLL(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_ZDA(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_GRS(nullptr, &base, "", 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Parser_GRS");
  EXPECT_EQ(debug.calls(), 11);
}

}  // namespace
