// Real receiver captures fed byte by byte, as the data path does.
#include "lumo_nmea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_capture(const char* name) {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR) + "/gpsd/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of the capture that are sentences with a correct checksum, counted without the extractor.
std::vector<std::string> good_sentences(const std::string& capture) {
  std::vector<std::string> out;
  std::istringstream lines(capture);
  for (std::string line; std::getline(lines, line);) {
    const size_t star = line.find('*');
    if (line.empty() || line[0] != '$' || star == std::string::npos) continue;
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    if (sum == std::strtoul(line.substr(star + 1, 2).c_str(), nullptr, 16)) out.push_back(line + "\n");
  }
  return out;
}

// Every complete sentence the extractor gives, resetting after each sentence and each error.
std::vector<std::string> extract_all(const std::string& capture) {
  std::vector<std::string> out;
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  for (char c : capture) {
    const int result = LUMO_NMEA_Extract(&s, static_cast<uint8_t>(c));
    if (s.done) {
      EXPECT_EQ(result, LUMO_OK) << s.text;
      EXPECT_EQ(s.kind, LUMO_NMEA_KIND_STANDARD) << s.text;
      out.emplace_back(s.text, s.length);
    }
    if (s.done || result != LUMO_OK) LUMO_Reset_NMEA_State(&s);
  }
  return out;
}

const char* const kTalkers[] = {"GP", "GL", "GA", "GB", "GI", "BD", "GN", "GQ", "PN"};
const char* const kTypes[] = {"RMC", "GGA", "GNS", "GSA", "GSV", "VTG", "GLL", "ZDA", "GRS"};

// Classification -> count; an unknown talker shows as "?", an unknown type as "?" and the text's letters.
std::map<std::string, int> classify_all(const std::vector<std::string>& sentences) {
  std::map<std::string, int> counts;
  for (const std::string& s : sentences) {
    LUMO_NMEA_Base_T base;
    EXPECT_EQ(LUMO_Get_NMEA_Base(&base, s.data(), static_cast<uint16_t>(s.size())), LUMO_OK);
    const std::string talker = base.talker < 0 ? "?" : kTalkers[base.talker];
    ++counts[talker + (base.type < 0 ? "?" + s.substr(3, 3) : kTypes[base.type])];
  }
  return counts;
}

template <typename Record, typename Parser>
std::unique_ptr<Record> parse_line(Parser parser, const std::string& s) {
  LUMO_NMEA_Base_T base;
  LUMO_Get_NMEA_Base(&base, s.data(), static_cast<uint16_t>(s.size()));
  auto r = std::make_unique<Record>();
  EXPECT_EQ(parser(r.get(), &base, s.data(), static_cast<uint16_t>(s.size())), LUMO_OK);
  return r;
}

TEST(NmeaCapture, MultiBandReceiver) {
  const std::string capture = read_capture("ublox-zed-f9p-nmea.log");
  const std::vector<std::string> sentences = extract_all(capture);
  ASSERT_EQ(sentences, good_sentences(capture));
  EXPECT_EQ(sentences.size(), 1015u);

  const std::map<std::string, int> expected = {{"GNRMC", 29},  {"GNVTG", 29},  {"GNGGA", 29},  {"GNGSA", 116},
                                               {"GPGSV", 174}, {"GLGSV", 174}, {"GAGSV", 174}, {"GBGSV", 174},
                                               {"GNGLL", 29},  {"GNZDA", 29},  {"GN?GST", 29}, {"GN?GBS", 29}};
  EXPECT_EQ(classify_all(sentences), expected);

  std::map<std::string, int> signals;  // talker and signal id -> GSV count
  std::map<int, int> systems;          // GSA system id -> count
  int blocks = 0;
  for (const std::string& s : sentences) {
    if (s.compare(3, 3, "GSV") == 0) {
      auto r = parse_line<LUMO_NMEA_GSV_T>(LUMO_Parser_GSV, s);
      blocks += r->svCount;
      ++signals[s.substr(1, 2) + (r->signalId.present ? std::to_string(r->signalId.value) : "-")];
    } else if (s.compare(3, 3, "GSA") == 0) {
      auto r = parse_line<LUMO_NMEA_GSA_T>(LUMO_Parser_GSA, s);
      ASSERT_TRUE(r->systemId.present) << s;
      ++systems[r->systemId.value];
    }
  }
  const std::map<std::string, int> expected_signals = {{"GA2", 87}, {"GA7", 87}, {"GB-", 87}, {"GB1", 87},
                                                       {"GL1", 87}, {"GL3", 87}, {"GP1", 87}, {"GP6", 87}};
  EXPECT_EQ(signals, expected_signals);
  EXPECT_EQ(systems, (std::map<int, int>{{1, 29}, {2, 29}, {3, 29}, {4, 29}}));
  EXPECT_EQ(blocks, 2378);

  // The first epoch, field by field where the text gives a value.
  auto rmc = parse_line<LUMO_NMEA_RMC_T>(LUMO_Parser_RMC, sentences[0]);
  EXPECT_STREQ(rmc->time.raw, "003956.00");
  EXPECT_EQ(rmc->lat.value, 4552.65403);
  EXPECT_EQ(rmc->NS.value, 'S');
  EXPECT_EQ(rmc->lon.value, 17030.00668);
  EXPECT_EQ(rmc->EW.value, 'E');
  EXPECT_FALSE(rmc->cog.present);
  EXPECT_STREQ(rmc->date.raw, "120419");
  EXPECT_EQ(rmc->navStatus.value, 'V');
  auto gsv = parse_line<LUMO_NMEA_GSV_T>(LUMO_Parser_GSV, sentences[7]);  // $GPGSV,3,1,12,05,06,110,19,...,1
  EXPECT_EQ(gsv->sv[0].svid.value, 5);
  EXPECT_EQ(gsv->sv[0].az.value, 110);
  EXPECT_EQ(gsv->sv[3].cno.value, 11);
  EXPECT_EQ(gsv->signalId.value, 1);
}

TEST(NmeaCapture, RtkReceiver) {
  const std::string capture = read_capture("nmea-rtk.log");
  const std::vector<std::string> sentences = extract_all(capture);
  ASSERT_EQ(sentences, good_sentences(capture));
  EXPECT_EQ(sentences.size(), 244u);
  EXPECT_EQ(classify_all(sentences),
            (std::map<std::string, int>{{"GNGGA", 50}, {"GNRMC", 50}, {"GPGGA", 72}, {"GPRMC", 72}}));

  std::map<int, int> qualities;
  for (const std::string& s : sentences) {
    if (s.compare(3, 3, "GGA") == 0) ++qualities[parse_line<LUMO_NMEA_GGA_T>(LUMO_Parser_GGA, s)->quality.value];
  }
  EXPECT_EQ(qualities, (std::map<int, int>{{2, 104}, {4, 18}}));

  // $GNGGA,133859.80,4134.50180205,N,09345.03586649,W,4,19,0.7,280.827,M,-31.442,M,5.8,0002*6D
  const auto fixed = std::find_if(sentences.begin(), sentences.end(),
                                  [](const std::string& s) { return s.find("133859.80") != std::string::npos; });
  ASSERT_NE(fixed, sentences.end());
  auto gga = parse_line<LUMO_NMEA_GGA_T>(LUMO_Parser_GGA, *fixed);
  EXPECT_EQ(gga->lat.value, 4134.50180205);
  EXPECT_EQ(gga->NS.value, 'N');
  EXPECT_EQ(gga->lon.value, 9345.03586649);
  EXPECT_STREQ(gga->lon.raw, "09345.03586649");
  EXPECT_EQ(gga->EW.value, 'W');
  EXPECT_EQ(gga->quality.value, 4);
  EXPECT_EQ(gga->numSV.value, 19);
  EXPECT_EQ(gga->sep.value, -31.442);
  EXPECT_EQ(gga->diffAge.value, 5.8);
  EXPECT_EQ(gga->diffStation.value, 2);
}

}  // namespace
