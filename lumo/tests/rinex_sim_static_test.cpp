// The simulated static data set: its observation files against the simulator's per-satellite truth, and its
// navigation files field by field against their text.
#include "rinex_header.hpp"
#include "rinex_obs.hpp"
#include "rinex_support.hpp"
#include "sim_static.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace rinex_test;

namespace {

constexpr const char* kFolders[] = {"Iono-none_tropo-none", "Iono-Klob_tropo-Saast"};

// The columns of sat_data_V1A1.csv that an observation file holds too (sim_static::read_sat_data reads the
// geometry), by (milliseconds after the file's start, system name, Sat_ID).
struct Truth {
  struct Row {
    double pseudorange;  // P-Range Group A, m
    double doppler;      // Doppler_shift Group A, Hz
    int prn;             // Sat_PRN: the channel for GLONASS
  };
  double start = 0.0;  // GPS seconds since 1980-01-06 of Time_ms 0
  std::map<std::tuple<long, std::string, int>, Row> rows;
};

Truth load_truth(const std::string& atmosphere) {
  std::ifstream in(sim_static::folder() + "/" + atmosphere + "/sat_data_V1A1.csv");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  Truth truth;
  truth.start = std::stod(sim_static::split(lines.at(1), ',').at(1));
  const std::vector<std::string> names = sim_static::split(lines.at(4), ',');
  auto column = [&names](const char* name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  const size_t time = column("Time_ms"), type = column("Sat_type"), id = column("Sat_ID"), prn = column("Sat_PRN"),
               range = column("P-Range Group A"), doppler = column("Doppler_shift Group A");
  for (size_t i = 5; i < lines.size(); ++i) {
    const std::vector<std::string> cells = sim_static::split(lines[i], ',');
    if (cells.size() < names.size()) continue;
    truth.rows[{std::stol(cells[time]), cells[type], std::stoi(cells[id])}] = {
        std::stod(cells[range]), std::stod(cells[doppler]), std::stoi(cells[prn])};
  }
  return truth;
}

const char* truth_system(int sys) {
  switch (sys) {
    case LUMO_SYS_GPS: return "GPS";
    case LUMO_SYS_GLO: return "GLONASS";
    case LUMO_SYS_GAL: return "GALILEO";
    case LUMO_SYS_BDS: return "BeiDou";
    default: return "";
  }
}

long truth_ms(const Truth& truth, LUMO_TIME_S t) {
  int week = 0;
  const double sow = LUMO_time2gpst(t, &week);
  return std::lround((week * 604800.0 + sow - truth.start) * 1000.0);
}

TEST(RinexSimStatic, ObservationFilesMatchTheSimulatorsTruth) {
  for (const char* folder : kFolders) {
    SCOPED_TRACE(folder);
    ReportLog log;
    auto r = make_records();
    ASSERT_EQ(r->read(data_path(std::string("sim-static/") + folder + "/Spirent_RINEX_MO.obs")), 1);
    ASSERT_EQ(r->obs.n, 1710);

    std::set<int64_t> epochs;
    std::map<int, int> per_system;
    for (int i = 0; i < r->obs.n; ++i) {
      epochs.insert(r->obs.data[i].time.time);
      ++per_system[LUMO_satsys(r->obs.data[i].sat, nullptr)];
    }
    ASSERT_EQ(epochs.size(), 49u);
    EXPECT_EQ(*epochs.begin(), at(2023, 1, 8, 10, 0, 0).time);
    EXPECT_EQ(*epochs.rbegin(), at(2023, 1, 8, 14, 0, 0).time);
    EXPECT_EQ(*epochs.rbegin() - *epochs.begin(), 48 * 300);
    EXPECT_EQ(per_system[LUMO_SYS_GPS], 465);
    EXPECT_EQ(per_system[LUMO_SYS_GLO], 328);
    EXPECT_EQ(per_system[LUMO_SYS_GAL], 427);
    EXPECT_EQ(per_system[LUMO_SYS_BDS], 490);
    EXPECT_EQ(log.count(kShortEpochs), 6);
    EXPECT_EQ(log.count(kUnknownIds), 196);      // QZSS written with the letter Q
    EXPECT_EQ(log.count(kUnslotted), 12 * 427);  // Galileo C/L/D/S of 7Q, 8I and 8Q

    const Truth truth = load_truth(folder);
    for (int i = 0; i < r->obs.n; ++i) {
      const LUMO_OBS_DATA_S& rec = r->obs.data[i];
      int prn = 0;
      const int sys = LUMO_satsys(rec.sat, &prn);
      const auto row = truth.rows.find({truth_ms(truth, rec.time), truth_system(sys), prn});
      ASSERT_NE(row, truth.rows.end()) << "record " << i;
      EXPECT_NEAR(rec.P[0], row->second.pseudorange, 1e-3) << "record " << i;
      EXPECT_NEAR(rec.D[0], row->second.doppler, 1e-3) << "record " << i;
    }
    EXPECT_STREQ(r->sta.rectype, "rec_type");
    EXPECT_STREQ(r->sta.recsno, "rec_num");
    EXPECT_STREQ(r->sta.recver, "rec_vers");
    EXPECT_STREQ(r->sta.antdes, "ant_type");
    EXPECT_STREQ(r->sta.antsno, "1");
    EXPECT_DOUBLE_EQ(r->sta.pos[0], -481819.3135);
    EXPECT_DOUBLE_EQ(r->sta.pos[1], 5507219.9538);
    EXPECT_DOUBLE_EQ(r->sta.pos[2], 3170373.7354);
  }
}

TEST(RinexSimStatic, ObservationSlotsAndValues) {
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("sim-static/Iono-none_tropo-none/Spirent_RINEX_MO.obs")), 1);
  const LUMO_OBS_DATA_S& g01 = r->obs.data[0];
  EXPECT_EQ(g01.sat, LUMO_satid2no("G01"));
  EXPECT_EQ(g01.SNR[0], 55376);  // S1C 55.376
  EXPECT_DOUBLE_EQ(g01.L[0], 114973052.698);

  // The signal tables the header's type lists give.
  const std::string text = read_file(data_path("sim-static/Iono-none_tropo-none/Spirent_RINEX_MO.obs"));
  std::FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  auto lines = std::make_unique<lumo::rinex::LineReader>(fp);
  lumo::rinex::Header header;
  ASSERT_EQ(lumo::rinex::read_header(*lines, header, nullptr, nullptr), 1);
  std::fclose(fp);
  const struct {
    int list;
    int system;
    const char* slots;  // the pseudorange code of slots 0-5
    const char* unslotted;
  } systems[] = {
      {0, LUMO_SYS_GPS, "1C 2P 5I 1P 2C 2X", "1X"},
      {2, LUMO_SYS_GAL, "1C 7I 5I 1A 1B 5Q", "7Q 8I 8Q 6A 6B 6C"},
      {5, LUMO_SYS_BDS, "2I 7I 5X 6I 1X 7D", ""},
  };
  for (const auto& s : systems) {
    lumo::rinex::SignalTable table;
    lumo::rinex::assign_sigpos(header.types[s.list], s.system, "", table);
    std::string slots[lumo::rinex::kSlots];
    std::string unslotted;
    for (int i = 0; i < table.n; ++i) {
      if (header.types[s.list][i][0] != 'C') continue;
      if (table.slot[i] >= 0) {
        slots[table.slot[i]] = header.types[s.list][i] + 1;
      } else {
        unslotted += (unslotted.empty() ? "" : " ") + std::string(header.types[s.list][i] + 1);
      }
    }
    std::string joined;
    for (const std::string& code : slots) joined += (joined.empty() ? "" : " ") + code;
    EXPECT_EQ(joined, s.slots) << s.system;
    EXPECT_EQ(unslotted, s.unslotted) << s.system;
  }
}

// The per-system navigation files, field by field against the text of their first record.
TEST(RinexSimStatic, NavigationFiles) {
  auto r = make_records();
  for (const char* name : {"GN.23N", "EN.23L", "RN.23G", "CN.23C"}) {
    ASSERT_EQ(r->read(data_path(std::string("sim-static/Spirent_RINEX_") + name)), 1) << name;
  }
  ASSERT_EQ(r->nav.n, 93 + 650 + 135);
  ASSERT_EQ(r->nav.ng, 260);
  std::map<int, int> per_system;
  for (int i = 0; i < r->nav.n; ++i) ++per_system[LUMO_satsys(r->nav.eph[i].sat, nullptr)];
  EXPECT_EQ(per_system[LUMO_SYS_GPS], 93);
  EXPECT_EQ(per_system[LUMO_SYS_GAL], 650);
  EXPECT_EQ(per_system[LUMO_SYS_BDS], 135);
  // File order: each file's records after the previous file's.
  EXPECT_EQ(r->nav.eph[0].sat, LUMO_satid2no("G01"));
  EXPECT_EQ(r->nav.eph[93].sat, LUMO_satid2no("E01"));
  EXPECT_EQ(r->nav.eph[93 + 650].sat, LUMO_satid2no("C01"));

  // Header values.
  EXPECT_DOUBLE_EQ(r->nav.ion_gps[0], 2.4214e-08);
  EXPECT_DOUBLE_EQ(r->nav.ion_gps[7], 2.6214e+05);
  EXPECT_DOUBLE_EQ(r->nav.ion_gal[0], 1.4250e+02);
  EXPECT_DOUBLE_EQ(r->nav.ion_bds[4], 1.1878e+05);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[0], 5.5879354477e-09);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[2], 286720);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[3], 2244);
  EXPECT_DOUBLE_EQ(r->nav.utc_gal[2], 36000);
  EXPECT_DOUBLE_EQ(r->nav.utc_bds[3], 888);
  EXPECT_DOUBLE_EQ(r->nav.utc_glo[0], -5.5879354477e-09);  // GLUT with its sign turned
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[4], 18);

  const LUMO_TIME_S ten = at(2023, 1, 8, 10, 0, 0);
  // G01: every value of its text.
  const LUMO_EPH_S& g = r->nav.eph[0];
  const struct {
    const char* field;
    double got;
    double file;
  } gps[] = {
      {"af0", g.f0, 2.270801778650e-04},
      {"af1", g.f1, -4.774847184308e-12},
      {"IODE", 1.0 * g.iode, 48},
      {"crs", g.crs, 4.684375000000e+01},
      {"deln", g.deln, 4.114099940205e-09},
      {"M0", g.M0, -9.548443013955e-01},
      {"cuc", g.cuc, 2.561137080193e-06},
      {"e", g.e, 1.217794988770e-02},
      {"cus", g.cus, 1.572072505951e-06},
      {"A", g.A, 5.153651281357e+03 * 5.153651281357e+03},
      {"toes", g.toes, 36000},
      {"cic", g.cic, 9.685754776001e-08},
      {"OMG0", g.OMG0, -1.509330417236},
      {"cis", g.cis, 2.831220626831e-07},
      {"i0", g.i0, 9.889932931861e-01},
      {"crc", g.crc, 3.624375000000e+02},
      {"omg", g.omg, 9.377089341753e-01},
      {"OMGd", g.OMGd, -8.193912737927e-09},
      {"idot", g.idot, 2.285809498855e-11},
      {"code", 1.0 * g.code, 1},
      {"week", 1.0 * g.week, 2244},
      {"flag", 1.0 * g.flag, 0},
      {"sva", 1.0 * g.sva, 0},
      {"svh", 1.0 * g.svh, 0},
      {"tgd", g.tgd[0], 4.656612873077e-09},
      {"IODC", 1.0 * g.iodc, 48},
      {"fit", g.fit, 4},
  };
  for (const auto& row : gps) EXPECT_DOUBLE_EQ(row.got, row.file) << "G01 " << row.field;
  EXPECT_DOUBLE_EQ(LUMO_timediff(g.toc, ten), 0.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(g.toe, ten), 0.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(g.ttr, ten), 0.0);

  // E01: SISA 3.12 m is index 107; two group delays; the data-source field.
  const LUMO_EPH_S& e = r->nav.eph[93];
  EXPECT_EQ(e.sva, 107);
  EXPECT_EQ(e.code, 263);
  EXPECT_EQ(e.iode, 2);
  EXPECT_DOUBLE_EQ(e.tgd[0], 2.328306436539e-10);
  EXPECT_DOUBLE_EQ(e.tgd[1], 2.626358182796e-10);
  EXPECT_DOUBLE_EQ(LUMO_timediff(e.toe, ten), 0.0);

  // C01: BeiDou times are 14 s later in GPS time; AODC and both group delays.
  const LUMO_EPH_S& c = r->nav.eph[93 + 650];
  EXPECT_DOUBLE_EQ(LUMO_timediff(c.toc, ten), 14.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(c.toe, ten), 14.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(c.ttr, ten), 14.0);
  EXPECT_EQ(c.week, 888);
  EXPECT_EQ(c.iode, 0);
  EXPECT_EQ(c.iodc, 4);
  EXPECT_DOUBLE_EQ(c.tgd[0], -4.7e-09);
  EXPECT_EQ(c.sva, 0);  // 1.2 m lies within the first URA step, 2.4 m

  // R01: toe rounded to the quarter hour and moved from UTC by the 18 leap seconds; the clock field holds
  // tau_n, the file's first value with its sign turned.
  const LUMO_GEPH_S& glo = r->nav.geph[0];
  EXPECT_EQ(glo.sat, LUMO_satid2no("R01"));
  EXPECT_DOUBLE_EQ(LUMO_timediff(glo.toe, at(2023, 1, 8, 9, 45, 18)), 0.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(glo.tof, at(2023, 1, 8, 9, 30, 18)), 0.0);
  EXPECT_EQ(glo.iode, 51);  // the quarter hour of the Moscow day
  EXPECT_DOUBLE_EQ(glo.taun, -2.091191709042e-05);
  EXPECT_DOUBLE_EQ(glo.pos[0], 8.203926986828e+06);
  EXPECT_EQ(glo.frq, 1);

  // Every GLONASS channel equals the simulator's Sat_PRN of that slot (for the satellites it lists), and the
  // observation header's table (for all), negative channels included.
  const Truth truth = load_truth("Iono-Klob_tropo-Saast");
  std::map<int, int> channel_of_slot;
  for (const auto& [key, row] : truth.rows) {
    if (std::get<1>(key) == "GLONASS") channel_of_slot[std::get<2>(key)] = row.prn;
  }
  ASSERT_EQ(channel_of_slot.size(), 16u);
  auto obs = make_records();
  ASSERT_EQ(obs->read(data_path("sim-static/Iono-Klob_tropo-Saast/Spirent_RINEX_MO.obs")), 1);
  std::set<int> compared;
  for (int i = 0; i < r->nav.ng; ++i) {
    int slot = 0;
    LUMO_satsys(r->nav.geph[i].sat, &slot);
    EXPECT_EQ(r->nav.geph[i].frq, obs->nav.glo_fcn[slot - 1] - 8) << "R" << slot;
    if (channel_of_slot.count(slot)) {
      EXPECT_EQ(r->nav.geph[i].frq, channel_of_slot[slot]) << "R" << slot;
      compared.insert(slot);
    }
  }
  EXPECT_EQ(compared.size(), channel_of_slot.size());
}

}  // namespace
