// Real receiver captures fed byte by byte and in blocks, as the data path does.
#include "lumo_nmea.h"

#include "byte_digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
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

// Every byte the NMEA path leaves behind is held to digests recorded from a build known to be right: the
// extractor's state at each sentence, the classified base, and the records of all nine parsers for every
// sentence. Records are reused from sentence to sentence and start out full of junk, so a parser that leaves
// any byte of an earlier record, or writes one it should not, changes a digest.
constexpr unsigned char kJunk = 0x5A;
using Digest = lumo_test::ByteDigest;

// One record per parser, reused from sentence to sentence as the front end does.
using Records = std::tuple<LUMO_NMEA_Base_T, LUMO_NMEA_RMC_T, LUMO_NMEA_GGA_T, LUMO_NMEA_GNS_T, LUMO_NMEA_GSA_T,
                           LUMO_NMEA_GSV_T, LUMO_NMEA_VTG_T, LUMO_NMEA_GLL_T, LUMO_NMEA_ZDA_T, LUMO_NMEA_GRS_T>;

std::unique_ptr<Records> junk_records() {
  auto records = std::make_unique<Records>();
  std::apply([](auto&... record) { (std::memset(&record, kJunk, sizeof(record)), ...); }, *records);
  return records;
}

template <typename Record, typename Parser>
void parse_into(Records& records, Parser parser, const char* text, uint16_t len, Digest& digest) {
  auto& record = std::get<Record>(records);
  EXPECT_EQ(parser(&record, &std::get<LUMO_NMEA_Base_T>(records), text, len), LUMO_OK);
  digest.add_value(record);
}

// The base, then every parser on the sentence whatever its type.
void parse_everything(Records& r, const char* text, uint16_t len, Digest& digest) {
  auto& base = std::get<LUMO_NMEA_Base_T>(r);
  LUMO_Get_NMEA_Base(&base, text, len);
  digest.add_value(base);
  parse_into<LUMO_NMEA_RMC_T>(r, LUMO_Parser_RMC, text, len, digest);
  parse_into<LUMO_NMEA_GGA_T>(r, LUMO_Parser_GGA, text, len, digest);
  parse_into<LUMO_NMEA_GNS_T>(r, LUMO_Parser_GNS, text, len, digest);
  parse_into<LUMO_NMEA_GSA_T>(r, LUMO_Parser_GSA, text, len, digest);
  parse_into<LUMO_NMEA_GSV_T>(r, LUMO_Parser_GSV, text, len, digest);
  parse_into<LUMO_NMEA_VTG_T>(r, LUMO_Parser_VTG, text, len, digest);
  parse_into<LUMO_NMEA_GLL_T>(r, LUMO_Parser_GLL, text, len, digest);
  parse_into<LUMO_NMEA_ZDA_T>(r, LUMO_Parser_ZDA, text, len, digest);
  parse_into<LUMO_NMEA_GRS_T>(r, LUMO_Parser_GRS, text, len, digest);
}

// The stream handed over whole, as the block-fed front end does; the state is digested at every sentence.
uint64_t stream_digest(const std::string& stream) {
  auto records = junk_records();
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  Digest digest;
  const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
  for (size_t offset = 0; offset < stream.size();) {
    size_t taken = 0;
    const int result = LUMO_NMEA_Extract_Bytes(&s, data + offset, stream.size() - offset, &taken);
    offset += taken;
    if (s.done) {
      digest.add_value(s);
      parse_everything(*records, s.text, s.length, digest);
    }
    if (s.done || result != LUMO_OK) LUMO_Reset_NMEA_State(&s);
  }
  return digest.value();
}

// Texts given to the parsers directly: long, empty, odd and malformed fields, and sentences cut short.
uint64_t texts_digest() {
  const std::string long_field(300, 'x');
  std::string over_long = "$GPGSV";
  while (over_long.size() <= LUMO_NMEA_MAX_LENGTH + 10) over_long += ",12";
  const char with_nul[] = "$GP\0GGA,1,2,3*00\r\n";
  const std::vector<std::string> texts = {
      "$GNGGA,092725.00,4717.11399,N,00833.91590,W,5,08,1.01,499.6,M,48.0,M,1.5,0133*5B\r\n",
      "$GPGSV,4,4,13,32,10,320,21,1*5E\r\n",
      "$GPGSV,3,1,12,01,02,003,04,05,06,007,08,09,10,011,12,13,14,015,16,17,18,019,20,7*00\r\n",
      "$GPGSV,1,1,0,,,,,,,,,,,,,,,,,,,,,,,,,*00\r\n",
      "$GNGNS,112257.00,3844.24011,N,00908.43828,W,AANDNRE,12,0.8,161.2,47.4,,,V*00\r\n",
      "$GPZDA,000000,32,256,70000,-129,+7*00\r\n",
      "$GPRMC," + long_field + ",A,-12.5e-3,+4.,.5,5.,..,-,+,0x1F*00\r\n",
      "$GPGSA,A,3,12345678901234567890,+12,-0,0x1F,65535,65536,1.5e3,1e999,nan,inf,1,2,3,4*00\r\n",
      "$GPGRS,120000.00,1,-0.1,0.2,,,,,,,,,,,4,F*00\r\n",
      "$GPGRS,120000.00,1,1,2,3,4,5,6,7,8,9,10,11,12,6,0x0b*00\r\n",
      "$GPVTG,,T,,M,0.0,N,0.0,K,N",
      "$GPGLL,4916.45,N,12311.12,W,225444,A,A\r",
      "",
      "$",
      "$GP",
      "$GPGSV",
      "*00\r\n",
      over_long,
      std::string(with_nul, sizeof(with_nul) - 1),
  };
  auto records = junk_records();
  Digest digest;
  for (const std::string& text : texts) {
    parse_everything(*records, text.data(), static_cast<uint16_t>(text.size()), digest);
  }
  return digest.value();
}

TEST(NmeaCapture, EveryRecordByteAsRecorded) {
  EXPECT_EQ(stream_digest(read_capture("ublox-zed-f9p-nmea.log")), 6865969496514774676u) << "multi-band capture";
  EXPECT_EQ(stream_digest(read_capture("nmea-rtk.log")), 1842418121659502809u) << "RTK capture";
  EXPECT_EQ(texts_digest(), 7400862424038497878u) << "odd texts";
}

}  // namespace
