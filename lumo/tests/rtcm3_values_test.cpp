// Decoded fields of recorded frames against the values pyrtcm lists for the same frames
// (data/pyrtcm/expected-values.txt): every listed field must be decoded, to half a unit of its last bit.
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"
#include "pyrtcm_listing.hpp"
#include "rtcm3_frames.hpp"
#include "rtcm3_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::Listed;
using rtcm3_test::read_listing;

struct Decoded {
  double value;
  double tolerance;  // half a unit of the last bit
  bool present;
};
using DecodedFields = std::map<std::string, Decoded>;  // by the data-field names of the listing

// Our record's fields under the listing's names: {listing name, our field}; "raw:" compares the raw bits, which
// the listing gives for a few fields instead of the scaled value.
struct Alias {
  const char* listed;
  const char* ours;
};

const std::map<uint32_t, std::vector<Alias>> kAliases = {
    {1005,
     {{"DF003", "staid"}, {"DF021", "itrf"}, {"DF022", "gpInd"}, {"DF023", "glInd"}, {"DF024", "gaInd"},
      {"DF141", "staInd"}, {"DF025", "ecef_x"}, {"DF142", "sroi"}, {"DF001_1", "bdsInd"}, {"DF026", "ecef_y"},
      {"DF364", "qcInd"}, {"DF027", "ecef_z"}, {"DF028", "ant_h"}}},
    {1013, {{"DF003", "staid"}, {"DF051", "mjd"}, {"DF052", "tod"}, {"DF053", "num_msgs"}, {"DF054", "leaps"}}},
    {1019,
     {{"DF009", "satid"}, {"DF076", "week"}, {"DF077", "sva"},   {"DF078", "code"},  {"DF079", "idot"},
      {"DF071", "iode"},  {"DF081", "toc"},  {"DF082", "f2"},    {"DF083", "f1"},    {"DF084", "f0"},
      {"DF085", "iodc"},  {"DF086", "crs"},  {"DF087", "delta_n"}, {"DF088", "M0"},  {"DF089", "cuc"},
      {"DF090", "e"},     {"DF091", "cus"},  {"DF092", "sqrtA"}, {"DF093", "toes"},  {"DF094", "cic"},
      {"DF095", "OMG0"},  {"DF096", "cis"},  {"DF097", "i0"},    {"DF098", "crc"},   {"DF099", "omg"},
      {"DF100", "OMGd"},  {"DF101", "tgd"},  {"DF102", "svh"},   {"DF103", "flag"},  {"DF137", "fit"}}},
    {1020,
     {{"DF038", "satid"},   {"DF040", "frq"},     {"DF104", "svh"},     {"DF105", "svh_a"},   {"DF106", "p1"},
      {"DF107", "tk12"},    {"DF108", "bn"},      {"DF109", "p2"},      {"DF110", "raw:tb"},  {"DF111", "vel_X"},
      {"DF112", "pos_X"},   {"DF113", "acc_X"},   {"DF114", "vel_Y"},   {"DF115", "pos_Y"},   {"DF116", "acc_Y"},
      {"DF117", "vel_Z"},   {"DF118", "pos_Z"},   {"DF119", "acc_Z"},   {"DF120", "p3"},      {"DF121", "raw:gamn"},
      {"DF122", "m_p"},     {"DF123", "m_ln"},    {"DF124", "raw:taun"}, {"DF125", "raw:dtaun"}, {"DF126", "age"},
      {"DF127", "m_p4"},    {"DF128", "m_ft"},    {"DF129", "m_nt"},    {"DF130", "m_m"},     {"DF131", "avalid_d"},
      {"DF132", "na"},      {"DF133", "raw:tc"},  {"DF134", "raw:m_n4"}, {"DF135", "raw:tgps"},
      {"DF136", "m_ln_fft_str"}, {"DF001_7", "reserved"}}},
    {1029, {{"DF003", "staid"}, {"DF051", "mjd"}, {"DF052", "tod"}, {"DF138", "num_chs"}, {"DF139", "num_utf8"}}},
    {1042,
     {{"DF488", "satid"}, {"DF489", "week"}, {"DF490", "sva"},  {"DF491", "idot"}, {"DF492", "iode"},
      {"DF493", "toc"},   {"DF494", "af2"},  {"DF495", "af1"},  {"DF496", "af0"},  {"DF497", "iodc"},
      {"DF498", "crs"},   {"DF499", "delta_n"}, {"DF500", "M0"}, {"DF501", "cuc"},  {"DF502", "e"},
      {"DF503", "cus"},   {"DF504", "a"},    {"DF505", "toe"},  {"DF506", "cic"},  {"DF507", "OMG0"},
      {"DF508", "cis"},   {"DF509", "i0"},   {"DF510", "crc"},  {"DF511", "omg"},  {"DF512", "OMGd"},
      {"DF513", "tgd1"},  {"DF514", "tgd2"}, {"DF515", "svh"}}},
    {1045,
     {{"DF312", "tgd"}, {"DF314", "e5a_hs"}, {"DF315", "e5a_dvs"}, {"DF291", "sva"}}},
    {1046,
     {{"DF312", "tgd1"}, {"DF313", "tgd2"}, {"DF316", "e5b_hs"}, {"DF317", "e5b_dvs"}, {"DF287", "e1_hs"},
      {"DF288", "e1_dvs"}, {"DF286", "sva"}}},
};

// The first 24 fields shared by both Galileo messages.
const std::vector<Alias> kGalileoAliases = {
    {"DF252", "satid"}, {"DF289", "week"}, {"DF290", "iode"}, {"DF292", "idot"}, {"DF293", "toc"},
    {"DF294", "af2"},   {"DF295", "af1"},  {"DF296", "af0"},  {"DF297", "crs"},  {"DF298", "delta_n"},
    {"DF299", "M0"},    {"DF300", "cuc"},  {"DF301", "e"},    {"DF302", "cus"},  {"DF303", "a"},
    {"DF304", "toe"},   {"DF305", "cic"},  {"DF306", "OMG0"}, {"DF307", "cis"},  {"DF308", "i0"},
    {"DF309", "crc"},   {"DF310", "omg"},  {"DF311", "OMGd"}};

// Listed fields with no counterpart to compare: the message number (checked on the base), the reserved bits
// of the Galileo messages (the listing takes more bits than the record keeps), and text it could not decode.
const std::set<std::string> kNotCompared = {"DF002", "DF140", "DF001_2", "DF001_7@1045", "CELLSIG"};

// Our fields by name, from the record's own table.
#define LUMO_TEST_VIEW(type, name, bits, kind, scale, rule)                                       \
  fields[#name] = {static_cast<double>(r.name.value), (scale) / 2.0, r.name.present != 0};         \
  fields["raw:" #name] = {static_cast<double>(r.name.raw), 0.0, r.name.present != 0};

#define LUMO_TEST_BY_NAME(n)                               \
  DecodedFields by_name(const LUMO_RTCM3_MSG_##n##_T& r) { \
    DecodedFields fields;                                  \
    LUMO_RTCM3_##n##_FIELDS(LUMO_TEST_VIEW)                \
    return fields;                                         \
  }
LUMO_TEST_BY_NAME(1006)
LUMO_TEST_BY_NAME(1013)
LUMO_TEST_BY_NAME(1019)
LUMO_TEST_BY_NAME(1029)
LUMO_TEST_BY_NAME(1042)
LUMO_TEST_BY_NAME(1045)
LUMO_TEST_BY_NAME(1046)

DecodedFields by_name(const LUMO_RTCM3_MSG_1020_T& r) {
  DecodedFields fields;
  LUMO_RTCM3_1020_FIELDS(LUMO_TEST_VIEW)
  // The listing gives tk as its 12 raw bits: hours, minutes, 30-second flag.
  const double tk12 = static_cast<double>(r.tk_h.raw << 7 | r.tk_m.raw << 1 | r.tk_s.raw);
  fields["tk12"] = {tk12, 0.0, r.tk_h.present && r.tk_m.present && r.tk_s.present};
  EXPECT_EQ(r.tk.value, r.tk_h.value);
  return fields;
}

template <typename Record, typename Parser>
DecodedFields parse_with(Parser parser, const LUMO_RTCM3_MSG_Base_T& base) {
  auto record = std::make_unique<Record>();
  EXPECT_EQ(parser(record.get(), &base, base.frame, base.frame_length), LUMO_OK);
  return by_name(*record);
}

DecodedFields aliased(const DecodedFields& ours, uint32_t msg) {
  std::vector<Alias> aliases = kAliases.at(msg == 1006 ? 1005 : msg);
  if (msg == 1045 || msg == 1046) aliases.insert(aliases.end(), kGalileoAliases.begin(), kGalileoAliases.end());
  DecodedFields out;
  for (const Alias& a : aliases) {
    const auto it = ours.find(a.ours);
    if (it != ours.end()) out[a.listed] = it->second;
  }
  return out;
}

using rtcm3_test::two_digits;

// PRN numbering of the listing: SBAS from 120 and QZSS from 193; the others count from 1.
int prn_offset(uint32_t msg) {
  switch (LUMO_GetRTCMMSMSYS(msg)) {
    case LUMO_RTCM3_SYS_SBAS: return 119;
    case LUMO_RTCM3_SYS_QZSS: return 192;
    default: return 0;
  }
}

DecodedFields decode_msm7(const LUMO_RTCM3_MSG_Base_T& base) {
  LUMO_RTCM3_MSG_MSM7_T r;
  EXPECT_EQ(LUMO_Parser_RTCM3_MSM7(&r, &base, base.frame, base.frame_length), LUMO_OK);
  DecodedFields fields;
  LUMO_RTCM3_MSM_HEADER_FIELDS(LUMO_TEST_VIEW)
  DecodedFields out = {{"DF003", fields["staid"]},  {"DF393", fields["sync"]},    {"DF409", fields["iods"]},
                       {"DF001_7", fields["time_s"]}, {"DF411", fields["clk_str"]}, {"DF412", fields["clk_ext"]},
                       {"DF417", fields["smooth"]}, {"DF418", fields["tint_s"]}};
  const double epoch = fields["epo_t"].value;
  for (const char* key : {"DF004", "DF248", "DF427", "DF428", "DF546"}) out[key] = fields["epo_t"];
  out["DF416"] = {std::floor(epoch / (1 << 27)), 0.0, true};  // GLONASS: day of week, time of day
  out["DF034"] = {std::fmod(epoch, 1 << 27), 0.0, true};

  uint64_t sat_mask = 0;
  uint32_t sig_mask = 0;
  for (int i = 0; i < r.sat_num; ++i) sat_mask |= uint64_t{1} << (64 - r.sat_id[i]);
  for (int i = 0; i < r.sig_num; ++i) sig_mask |= uint32_t{1} << (32 - r.sig_id[i]);
  uint64_t cell_mask = 0;
  const int cells = r.sat_num * r.sig_num;
  for (int i = 0; i < cells; ++i) cell_mask = cell_mask << 1 | r.cell_mask[i];
  out["DF394"] = {static_cast<double>(sat_mask), 0.0, true};
  out["DF395"] = {static_cast<double>(sig_mask), 0.0, true};
  out["DF396"] = {static_cast<double>(cell_mask), 0.0, true};
  out["NSat"] = {static_cast<double>(r.sat_num), 0.0, true};
  out["NSig"] = {static_cast<double>(r.sig_num), 0.0, true};
  out["NCell"] = {static_cast<double>(r.cell_list.count), 0.0, true};

  const char* sat_keys[] = {"DF397", "ExtSatInfo", "DF398", "DF399"};
  int i = 0;
  for (const LUMO_List_Node_T* n = r.sat_list.head; n; n = n->next) {
    const auto& s = *static_cast<const LUMO_RTCM3_MSM7_SAT_T*>(n->data);
    const std::string k = two_digits(++i);
    out["PRN_" + k] = {static_cast<double>(r.sat_id[i - 1] + prn_offset(r.base.msg_num)), 0.0, true};
    const Decoded sat[] = {{double(s.rng.value), 0.5, s.rng.present != 0},
                           {double(s.ex.value), 0.5, s.ex.present != 0},
                           {s.rng_m.value, 0x1p-11, s.rng_m.present != 0},
                           {s.rate.value, 0.5, s.rate.present != 0}};
    for (int c = 0; c < 4; ++c) out[std::string(sat_keys[c]) + "_" + k] = sat[c];
    out["DF419_" + k] = sat[1];
  }
  i = 0;
  for (const LUMO_List_Node_T* n = r.cell_list.head; n; n = n->next) {
    const auto& c = *static_cast<const LUMO_RTCM3_MSM7_CELL_T*>(n->data);
    const std::string k = "_" + two_digits(++i);
    out["DF405" + k] = {c.pse.value, 0x1p-30, c.pse.present != 0};
    out["DF406" + k] = {c.pha.value, 0x1p-32, c.pha.present != 0};
    out["DF407" + k] = {double(c.lock.value), 0.5, c.lock.present != 0};
    out["DF420" + k] = {double(c.half.value), 0.5, c.half.present != 0};
    out["DF408" + k] = {c.cnr.value, 0x1p-5, c.cnr.present != 0};
    out["DF404" + k] = {c.rrf.value, 0.00005, c.rrf.present != 0};
  }
  // The satellite of each cell, through the per-satellite regrouping (cells in satellite-major order).
  std::vector<LUMO_RTCM3_MSM7_SAT_SIG_T> per_sat(r.sat_num + 1u);  // never an empty (NULL) array
  uint8_t count = 0;
  EXPECT_EQ(LUMO_Transform_RTCM3_MSM72SAT_SIG(&r, per_sat.data(), r.sat_num, &count), LUMO_OK);
  i = 0;
  for (int j = 0; j < count; ++j) {
    const auto& e = per_sat[j];
    for (int c = 0; c < e.sig_num; ++c) {
      out["CELLPRN_" + two_digits(++i)] = {static_cast<double>(e.sat_id + prn_offset(r.base.msg_num)), 0.0, true};
    }
  }
  LUMO_RTCM3_MSM7_SAT_SIG_Clear(per_sat.data(), count);
  LUMO_RTCM3_MSM7_Clear(&r);
  return out;
}

DecodedFields decode(const LUMO_RTCM3_MSG_Base_T& base) {
  switch (base.msg_num) {
    case 1005: {
      // 1005 is 1006 without the antenna height: parse it as 1005, name the fields through the 1006 table.
      auto r = std::make_unique<LUMO_RTCM3_MSG_1006_T>();
      EXPECT_EQ(LUMO_Parser_RTCM3_1005(reinterpret_cast<LUMO_RTCM3_MSG_1005_T*>(r.get()), &base, base.frame,
                                       base.frame_length),
                LUMO_OK);
      DecodedFields f = aliased(by_name(*r), 1005);
      f.erase("DF028");
      return f;
    }
    case 1006: return aliased(parse_with<LUMO_RTCM3_MSG_1006_T>(LUMO_Parser_RTCM3_1006, base), 1006);
    case 1013: return aliased(parse_with<LUMO_RTCM3_MSG_1013_T>(LUMO_Parser_RTCM3_1013, base), 1013);
    case 1019: return aliased(parse_with<LUMO_RTCM3_MSG_1019_T>(LUMO_Parser_RTCM3_1019, base), 1019);
    case 1020: return aliased(parse_with<LUMO_RTCM3_MSG_1020_T>(LUMO_Parser_RTCM3_1020, base), 1020);
    case 1029: return aliased(parse_with<LUMO_RTCM3_MSG_1029_T>(LUMO_Parser_RTCM3_1029, base), 1029);
    case 1042: return aliased(parse_with<LUMO_RTCM3_MSG_1042_T>(LUMO_Parser_RTCM3_1042, base), 1042);
    case 1045: return aliased(parse_with<LUMO_RTCM3_MSG_1045_T>(LUMO_Parser_RTCM3_1045, base), 1045);
    case 1046: return aliased(parse_with<LUMO_RTCM3_MSG_1046_T>(LUMO_Parser_RTCM3_1046, base), 1046);
    default: return decode_msm7(base);
  }
}

// The listing also holds frames that only the positioning base's decoder reads (1007, 1008, 1033, MSM3, MSM6).
bool read_by_the_parsers(uint32_t msg) {
  constexpr uint32_t kMsm7 = 7;
  return kAliases.count(msg == 1006 ? 1005 : msg) > 0 ||
         (LUMO_GetRTCMMSMSYS(msg) != LUMO_RTCM3_SYS_NONE && msg % 10 == kMsm7);
}

std::vector<LUMO_RTCM3_MSG_Base_T> frames_of(const std::string& stream) {
  const Bytes bytes = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/pyrtcm/" + stream);
  std::vector<LUMO_RTCM3_MSG_Base_T> out;
  lumo::rtcm3::StreamReader reader;
  reader.feed(
      bytes.data(), bytes.size(),
      [&](const LUMO_RTCM3_StateMachine_T& s) {
        out.emplace_back();
        LUMO_Get_RTCM3_Base(&out.back(), s.frame, s.frame_length);
      });
  return out;
}

TEST(Rtcm3Values, RecordedFramesDecodeToTheListedValues) {
  std::vector<Listed> listing = read_listing();
  listing.erase(std::remove_if(listing.begin(), listing.end(), [](const Listed& l) { return !read_by_the_parsers(l.msg); }),
                listing.end());
  ASSERT_EQ(listing.size(), 21u);
  std::map<std::string, std::vector<LUMO_RTCM3_MSG_Base_T>> streams;
  std::map<std::string, size_t> next;
  for (const Listed& l : listing) {
    if (!streams.count(l.stream)) streams[l.stream] = frames_of(l.stream);
    auto& frames = streams[l.stream];
    size_t& at = next[l.stream];
    while (at < frames.size() && frames[at].msg_num != l.msg) ++at;
    ASSERT_LT(at, frames.size()) << l.stream << " has no further " << l.msg;
    const DecodedFields ours = decode(frames[at++]);
    int compared = 0;
    for (const auto& [key, text] : l.fields) {
      const std::string family = key.substr(0, key.find('_'));
      if (kNotCompared.count(key) || kNotCompared.count(family) ||
          kNotCompared.count(key + "@" + std::to_string(l.msg))) {
        continue;
      }
      const auto it = ours.find(key);
      ASSERT_NE(it, ours.end()) << l.msg << " " << key << " not decoded";
      const double expected = std::stod(text);
      EXPECT_LE(std::fabs(it->second.value - expected), it->second.tolerance + 1e-12 * std::fabs(expected))
          << l.stream << " " << l.msg << " " << key << " ours " << it->second.value << " listed " << text;
      ++compared;
    }
    EXPECT_GT(compared, 4) << l.msg;
  }
}

TEST(Rtcm3Values, StandardExample1005) {
  const Bytes frame = {0xD3, 0x00, 0x13, 0x3E, 0xD7, 0xD3, 0x02, 0x02, 0x98, 0x0E, 0xDE, 0xEF, 0x34,
                       0xB4, 0xBD, 0x62, 0xAC, 0x09, 0x41, 0x98, 0x6F, 0x33, 0x36, 0x0B, 0x98};
  LUMO_RTCM3_MSG_Base_T base;
  ASSERT_EQ(LUMO_Get_RTCM3_Base(&base, frame.data(), static_cast<uint16_t>(frame.size())), LUMO_OK);
  LUMO_RTCM3_MSG_1005_T r;
  ASSERT_EQ(LUMO_Parser_RTCM3_1005(&r, &base, base.frame, base.frame_length), LUMO_OK);
  EXPECT_EQ(r.staid.value, 2003);
  EXPECT_EQ(r.gpInd.value, 1);
  EXPECT_EQ(r.glInd.value, 0);
  EXPECT_NEAR(r.ecef_x.value, 1114104.5999, 0.00005);
  EXPECT_NEAR(r.ecef_y.value, -4850729.7108, 0.00005);
  EXPECT_NEAR(r.ecef_z.value, 3975521.4643, 0.00005);
  EXPECT_TRUE(r.ecef_x.present && r.ecef_y.present && r.ecef_z.present && r.qcInd.present);
  EXPECT_EQ(r.ecef_x.type, LUMO_TYPE_DOUBLE);
  EXPECT_EQ(r.ecef_x.bits, 38);
  EXPECT_EQ(r.ecef_x.raw, 11141045999);
}

}  // namespace
