// One implementation: wherever the toolkit behaves as lumo's routine of the same name, the two give the same
// results for the same inputs, to the bit. Times 1980-2099, coordinates, matrices, codes and signals, orbits,
// paths, text columns, bit fields and checksums.
#include "lumo_rinex.h"
#include "lumo_rtk.h"
#include "qc_toolkit.h"
#include "sim_static_records.hpp"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

LUMO_TIME_S to_lumo(gtime t) { return {static_cast<int64_t>(t.time), t.sec}; }

bool same_time(gtime a, LUMO_TIME_S b) { return static_cast<int64_t>(a.time) == b.time && a.sec == b.sec; }

// Calendar epochs from 1980 to 2099: every 97 days and some hours, minutes and fractions of a second.
std::vector<std::vector<double>> epochs() {
  std::vector<std::vector<double>> out;
  const double start[6] = {1980, 1, 6, 0, 0, 0};
  const gtime first = epoch2time(start);
  for (int k = 0; k < 440; ++k) {
    double ep[6];
    time2epoch(timeadd(first, k * (97.0 * 86400 + 3671.125)), ep);
    out.emplace_back(ep, ep + 6);
  }
  out.push_back({2099, 12, 31, 23, 59, 59.999});
  out.push_back({2017, 1, 1, 0, 0, 17});
  return out;
}

TEST(QcLumoAgreement, Times1980To2099) {
  for (const std::vector<double>& ep : epochs()) {
    const gtime t = epoch2time(ep.data());
    const LUMO_TIME_S l = LUMO_epoch2time(ep.data());
    ASSERT_TRUE(same_time(t, l)) << ep[0];
    double e1[6], e2[6];
    time2epoch(t, e1);
    LUMO_time2epoch(l, e2);
    EXPECT_EQ(std::memcmp(e1, e2, sizeof e1), 0) << ep[0];
    int w1 = 0, w2 = 0;
    EXPECT_EQ(time2gpst(t, &w1), LUMO_time2gpst(l, &w2));
    EXPECT_EQ(w1, w2);
    if (ep[0] >= 2006) {  // before its epoch the toolkit's unsigned BeiDou week is huge, lumo's negative
      EXPECT_EQ(time2bdt(gpst2bdt(t), &w1), LUMO_time2bdt(LUMO_gpst2bdt(l), &w2));
      EXPECT_EQ(w1, w2);
    }
    // The leap rows are compared by signed 32-bit differences: up to 68 years after the newest row.
    if (ep[0] < 2085) {
      EXPECT_TRUE(same_time(gpst2utc(t), LUMO_gpst2utc(l))) << ep[0];
      EXPECT_TRUE(same_time(utc2gpst(t), LUMO_utc2gpst(l))) << ep[0];
    }
    EXPECT_TRUE(same_time(gpst2time(w1, 1234.5), LUMO_gpst2time(w2, 1234.5)));
    EXPECT_TRUE(same_time(timeadd(t, -86399.75), LUMO_timeadd(l, -86399.75)));
    const gtime later = timeadd(t, 1e6 + 0.125);
    EXPECT_EQ(timediff(t, later), LUMO_timediff(l, to_lumo(later)));
    EXPECT_EQ(screent(t, gtime{}, later, 30.0), LUMO_screent(l, {}, to_lumo(later), 30.0));
    char s1[kQcTimeTextSize], s2[LUMO_TIME_STR_SIZE];
    for (const int n : {0, 3, 9}) {
      time2str(t, s1, n);
      LUMO_time2str(l, s2, n);
      EXPECT_STREQ(s1, s2);
      gtime back{};
      LUMO_TIME_S lback{};
      EXPECT_EQ(str2time(s1, 0, 40, &back), LUMO_str2time(s2, 0, 40, &lback));
      EXPECT_TRUE(same_time(back, lback)) << s1;
    }
  }
}

TEST(QcLumoAgreement, CoordinatesAndAtmosphere) {
  constexpr double kDeg = 3.1415926535897932 / 180.0;
  const gtime t = gpst2time(2244, 36000.0);
  const double P[9] = {4, 0.5, -0.25, 0.5, 3, 0.125, -0.25, 0.125, 2};
  const double ion[8] = {1.1e-8, 1.5e-8, -6e-8, -6e-8, 90112, 0, -196608, -65536};
  for (double lat = -90; lat <= 90; lat += 22.5) {
    for (double lon = -180; lon < 180; lon += 47) {
      for (const double h : {-500.0, 0.0, 1234.5, 20200e3}) {
        const double pos[3] = {lat * kDeg, lon * kDeg, h};
        double r1[3], r2[3], p1[3], p2[3], E1[9], E2[9], Q1[9], Q2[9];
        pos2ecef(pos, r1);
        LUMO_pos2ecef(pos, r2);
        ecef2pos(r1, p1);
        LUMO_ecef2pos(r2, p2);
        xyz2enu(pos, E1);
        LUMO_xyz2enu(pos, E2);
        covenu(pos, P, Q1);
        LUMO_covenu(pos, P, Q2);
        EXPECT_EQ(std::memcmp(r1, r2, sizeof r1), 0);
        EXPECT_EQ(std::memcmp(p1, p2, sizeof p1), 0);
        EXPECT_EQ(std::memcmp(E1, E2, sizeof E1), 0);
        EXPECT_EQ(std::memcmp(Q1, Q2, sizeof Q1), 0);
        const double sat[3] = {15600e3, 7540e3, 20140e3};
        double e1[3], e2[3], azel1[2], azel2[2];
        EXPECT_EQ(geodist(sat, r1, e1), LUMO_geodist(sat, r2, e2));
        EXPECT_EQ(satazel(pos, e1, azel1), LUMO_satazel(pos, e2, azel2));
        EXPECT_EQ(std::memcmp(azel1, azel2, sizeof azel1), 0);
        double w1 = 0, w2 = 0;
        EXPECT_EQ(tropmapf(t, pos, azel1, &w1), LUMO_tropmapf(to_lumo(t), pos, azel2, &w2));
        EXPECT_EQ(w1, w2);
        EXPECT_EQ(tropmodel(t, pos, azel1, 0.7), LUMO_tropmodel(to_lumo(t), pos, azel2, 0.7));
        EXPECT_EQ(ionmapf(pos, azel1), LUMO_ionmapf(pos, azel2));
        EXPECT_EQ(ionmodel(t, ion, pos, azel1), LUMO_ionmodel(to_lumo(t), ion, pos, azel2));
        double d1[3], d2[3];
        deg2dms(lon + h * 1e-9, d1, 4);
        LUMO_deg2dms(lon + h * 1e-9, d2, 4);
        EXPECT_EQ(std::memcmp(d1, d2, sizeof d1), 0);
        EXPECT_EQ(dms2deg(d1), LUMO_dms2deg(d2));
      }
    }
  }
}

TEST(QcLumoAgreement, MatricesAndEstimation) {
  for (const int n : {1, 3, 4, 7}) {
    const int m = n + 3;
    const size_t nn = static_cast<size_t>(n) * n, nm = static_cast<size_t>(n) * m, mm = static_cast<size_t>(m) * m;
    std::vector<double> A(nm), y(m), Q(nn), R(mm);
    for (size_t i = 0; i < A.size(); ++i) A[i] = std::sin(1.3 * i + n);
    for (size_t i = 0; i < y.size(); ++i) y[i] = std::cos(0.7 * i);
    for (int i = 0; i < m; ++i) R[i + static_cast<size_t>(i) * m] = 0.5 + i;
    std::vector<double> x1(n), x2(n), Q1(Q.size()), Q2(Q.size());
    EXPECT_EQ(lsq(A.data(), y.data(), n, m, x1.data(), Q1.data()),
              LUMO_lsq(A.data(), y.data(), n, m, x2.data(), Q2.data()));
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(Q1, Q2);
    std::vector<double> inv1 = Q1, inv2 = Q2;
    EXPECT_EQ(matinv(inv1.data(), n), LUMO_matinv(inv2.data(), n));
    EXPECT_EQ(inv1, inv2);
    std::vector<double> X1(static_cast<size_t>(n) * 2), X2(X1.size());
    EXPECT_EQ(solve("T", Q1.data(), A.data(), n, 2, X1.data()),
              LUMO_solve("T", Q2.data(), A.data(), n, 2, X2.data()));
    EXPECT_EQ(X1, X2);
    std::vector<double> xs1(n), xs2(n), Qs1(Q.size()), Qs2(Q.size());
    EXPECT_EQ(smoother(x1.data(), Q1.data(), y.data(), inv1.data(), n, xs1.data(), Qs1.data()),
              LUMO_smoother(x2.data(), Q2.data(), y.data(), inv2.data(), n, xs2.data(), Qs2.data()));
    EXPECT_EQ(xs1, xs2);
    std::vector<double> fx1 = x1, fx2 = x2, fP1 = Q1, fP2 = Q2;
    fx1[0] = fx2[0] = 0.0;  // an inactive state
    EXPECT_EQ(filter(fx1.data(), fP1.data(), A.data(), y.data(), R.data(), n, m),
              LUMO_filter(fx2.data(), fP2.data(), A.data(), y.data(), R.data(), n, m));
    EXPECT_EQ(fx1, fx2);
    EXPECT_EQ(fP1, fP2);
    std::vector<double> D1(static_cast<size_t>(m) * m, 1.0), D2 = D1;
    matmul("TN", m, m, n, 0.5, A.data(), A.data(), 2.0, D1.data());
    LUMO_matmul("TN", m, m, n, 0.5, A.data(), A.data(), 2.0, D2.data());
    EXPECT_EQ(D1, D2);
  }
  std::vector<double> singular = {1, 2, 2, 4}, same = singular;
  EXPECT_EQ(matinv(singular.data(), 2), LUMO_matinv(same.data(), 2));
  EXPECT_EQ(singular, same);
}

TEST(QcLumoAgreement, SatellitesCodesAndSignals) {
  // Numbers 183 and up are LEO and SBAS satellites in lumo, none in the toolkit.
  for (int sat = 0; sat <= kQcMaxSat; ++sat) {
    int p1 = -1, p2 = -1;
    const int sys = satsys(sat, &p1);
    EXPECT_EQ(sys == 0 ? -1 : sys, LUMO_satsys(sat, &p2)) << sat;  // lumo says -1 for no system
    EXPECT_EQ(p1, p2) << sat;
    char id1[kQcSatIdSize], id2[LUMO_SATID_SIZE];
    satno2id(sat, id1);
    LUMO_satno2id(sat, id2);
    EXPECT_STREQ(id1, id2);
    EXPECT_EQ(satid2no(id1), LUMO_satid2no(id2)) << id1;
    if (sys) {
      EXPECT_EQ(satno(sys, p1), LUMO_satno(sys, p2));
    }
  }
  const char* options[] = {"", "-GL1W -EL5Q", "-CL2X-JL1L", "-RL2C -SL1C -IL5A"};
  for (int number = 0; number <= 70; ++number) {
    const auto code = static_cast<uint8_t>(number);
    EXPECT_STREQ(code2obs(code), LUMO_code2obs(code));
    EXPECT_EQ(obs2code(code2obs(code)), LUMO_obs2code(LUMO_code2obs(code)));
    for (int sys = 1; sys <= 128; sys <<= 1) {
      EXPECT_EQ(code2idx(sys, code), LUMO_code2idx(sys, code));
      for (int fcn = -8; fcn <= 7; fcn += 5) EXPECT_EQ(code2freq(sys, code, fcn), LUMO_code2freq(sys, code, fcn));
      for (const char* opt : options) {
        EXPECT_EQ(getcodepri(sys, code, opt), LUMO_getcodepri(sys, code, opt)) << sys << " " << number << " " << opt;
      }
    }
  }
  for (int sat = 1; sat <= kQcMaxSat; ++sat) {
    if (satsys(sat, nullptr) != 4) {  // GLONASS: 0 here, by the channel in lumo
      EXPECT_EQ(sat2freq(sat, 14), LUMO_sat2freq(sat, 14, nullptr)) << sat;
    }
  }
  snrmask mask{{1, 1}, {}};
  LUMO_SNRMASK_S lmask{};
  for (int f = 0; f < kQcFreqSlots; ++f) {
    for (int i = 0; i < kQcSnrMaskPoints; ++i) mask.mask[f][i] = lmask.mask[f][i] = 30 + f + i * 1.5;
  }
  lmask.enable[0] = lmask.enable[1] = 1;
  for (double el = -0.2; el < 1.8; el += 0.05) {
    EXPECT_EQ(testsnr(1, 2, el, 38.0, &mask), LUMO_testsnr(1, 2, el, 38.0, &lmask)) << el;
  }
}

TEST(QcLumoAgreement, OrbitsOfTheSimulatedDataSet) {
  LUMO_NAV_S lnav{};
  for (const char* file : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L", "Spirent_RINEX_CN.23C",
                           "Spirent_RINEX_RN.23G"}) {
    LUMO_readrnxt((sim_static_records::folder() + "/" + file).c_str(), 1, {}, {}, 0.0, "", nullptr, &lnav, nullptr);
  }
  ASSERT_GT(lnav.n, 100);
  for (int i = 0; i < lnav.n; ++i) {
    const eph e = sim_static_records::to_eph(lnav.eph[i]);
    for (const double dt : {-7200.0, -0.5, 0.0, 3333.25, 14400.0}) {
      const LUMO_TIME_S lt = LUMO_timeadd(lnav.eph[i].toe, dt);
      const gtime t = timeadd(e.toe, dt);
      double rs1[3], rs2[3], dts1 = 0, dts2 = 0, var1 = 0, var2 = 0;
      eph2pos(t, &e, rs1, &dts1, &var1);
      LUMO_eph2pos(lt, &lnav.eph[i], rs2, &dts2, &var2);
      ASSERT_EQ(std::memcmp(rs1, rs2, sizeof rs1), 0) << e.sat << " " << dt;
      EXPECT_EQ(dts1, dts2);
      EXPECT_EQ(var1, var2);
      EXPECT_EQ(eph2clk(t, &e), LUMO_eph2clk(lt, &lnav.eph[i]));
    }
  }
  for (int i = 0; i < lnav.ng; ++i) {
    const LUMO_GEPH_S& l = lnav.geph[i];
    geph g{};
    g.sat = l.sat, g.iode = l.iode, g.frq = l.frq, g.svh = l.svh, g.sva = l.sva, g.age = l.age;
    g.toe = sim_static_records::to_gtime(l.toe), g.tof = sim_static_records::to_gtime(l.tof);
    for (int k = 0; k < 3; ++k) g.pos[k] = l.pos[k], g.vel[k] = l.vel[k], g.acc[k] = l.acc[k];
    g.taun = l.taun, g.gamn = l.gamn, g.dtaun = l.dtaun;
    double rs1[3], rs2[3], dts1 = 0, dts2 = 0, var1 = 0, var2 = 0;
    geph2pos(timeadd(g.toe, 900.5), &g, rs1, &dts1, &var1);
    LUMO_geph2pos(LUMO_timeadd(l.toe, 900.5), &l, rs2, &dts2, &var2);
    EXPECT_EQ(std::memcmp(rs1, rs2, sizeof rs1), 0) << g.sat;
    EXPECT_EQ(dts1, dts2);
    EXPECT_EQ(var1, var2);
    EXPECT_EQ(geph2clk(g.toe, &g), LUMO_geph2clk(l.toe, &l));
  }
  std::free(lnav.eph);
  std::free(lnav.geph);
  std::free(lnav.seph);
}

TEST(QcLumoAgreement, SbasEphemeridesAndAlmanacs) {
  const gtime t0 = gpst2time(2244, 36000.0);
  const seph s{120, t0, t0, 3, 0, {40e6, 10e6, 1e6}, {1.5, -2.5, 0.25}, {1e-4, 2e-4, -3e-4}, 1e-5, 1e-11};
  const LUMO_SEPH_S ls{120, to_lumo(t0), to_lumo(t0), 3, 0, {40e6, 10e6, 1e6}, {1.5, -2.5, 0.25}, {1e-4, 2e-4, -3e-4},
                       1e-5, 1e-11};
  alm a{};
  LUMO_ALM_S la{};
  a.sat = la.sat = 65;  // Galileo
  a.toa = t0, la.toa = to_lumo(t0);
  a.A = la.A = 29600e3, a.e = la.e = 0.001, a.i0 = la.i0 = 0.97, a.OMG0 = la.OMG0 = 1.2, a.omg = la.omg = 0.3;
  a.M0 = la.M0 = 2.0, a.OMGd = la.OMGd = -5e-9, a.toas = la.toas = 36000.0, a.f0 = la.f0 = 1e-4, a.f1 = la.f1 = 1e-12;
  for (const double dt : {-300.0, 0.0, 123.5}) {
    double r1[3], r2[3], d1 = 0, d2 = 0, v1 = 0, v2 = 0;
    seph2pos(timeadd(t0, dt), &s, r1, &d1, &v1);
    LUMO_seph2pos(LUMO_timeadd(ls.t0, dt), &ls, r2, &d2, &v2);
    EXPECT_EQ(std::memcmp(r1, r2, sizeof r1), 0);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(seph2clk(timeadd(t0, dt), &s), LUMO_seph2clk(LUMO_timeadd(ls.t0, dt), &ls));
    alm2pos(timeadd(t0, dt * 100), &a, r1, &d1);
    LUMO_alm2pos(LUMO_timeadd(la.toa, dt * 100), &la, r2, &d2);
    EXPECT_EQ(std::memcmp(r1, r2, sizeof r1), 0);
    EXPECT_EQ(d1, d2);
  }
}

TEST(QcLumoAgreement, PathsColumnsBitsAndChecksums) {
  const gtime t = gpst2time(2357, 3 * 86400 + 23 * 3600 + 59 * 60 + 7.5);
  for (const char* path : {"/d/%Y/%y%m%d/%h%M%S_%n_%W_%D_%H_%t_%ha%hb%hc.%r-%b", "plain", "%Y", "100%"}) {
    char out1[kQcPathSize], out2[LUMO_PATH_SIZE];
    EXPECT_EQ(reppath(path, out1, t, "rover", ""), LUMO_reppath(path, out2, to_lumo(t), "rover", ""));
    EXPECT_STREQ(out1, out2);
    EXPECT_EQ(reppath(path, out1, gtime{}, "", "base"), LUMO_reppath(path, out2, {}, "", "base"));
    EXPECT_STREQ(out1, out2);
  }
  const char* columns = "  1.25D+03 -4.5e-2 x 7";
  for (int i = -1; i < 25; i += 2) {
    for (const int n : {0, 4, 9, 300}) EXPECT_EQ(str2num(columns, i, n), LUMO_str2num(columns, i, n)) << i << " " << n;
  }
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(37 * i + 11);
  for (int pos = 0; pos < 90; pos += 7) {
    for (const int len : {0, 1, 13, 31, 32, 33}) {
      EXPECT_EQ(getbitu(bytes, pos, len), LUMO_getbitu(bytes, pos, len));
      EXPECT_EQ(getbits(bytes, pos, len), LUMO_getbits(bytes, pos, len));
      uint8_t a[16] = {}, b[16] = {};
      setbits(a, pos, len, -12345);
      LUMO_setbits(b, pos, len, -12345);
      setbitu(a, pos + 1, len, 0xDEADBEEFu);
      LUMO_setbitu(b, pos + 1, len, 0xDEADBEEFu);
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << pos << " " << len;
    }
  }
  for (int len = 0; len <= 16; ++len) {
    EXPECT_EQ(rtk_crc24q(bytes, len), LUMO_rtk_crc24q(bytes, len));
    EXPECT_EQ(rtk_crc32(bytes, len), LUMO_rtk_crc32(bytes, len));
  }
}

TEST(QcLumoAgreement, EarthRotationOceanLoadingAndWildCards) {
  test_files::TempFolder dir;
  test_files::write_file(dir / "igs.erp",
                         "VERSION 2\n  MJD Xpole Ypole UT1-UTC LOD\n"
                         "60000.50 120000 350000 -123456 5000 9 8 7 6 5 4 3 100 -200\n"
                         "60001.50 121000 349000 -124000 5100\n");
  erp_data erp{};
  LUMO_ERP_DATA_S lerp{};
  ASSERT_EQ(readerp((dir / "igs.erp").c_str(), &erp), LUMO_readerp((dir / "igs.erp").c_str(), &lerp));
  ASSERT_EQ(erp.n, 2);
  ASSERT_EQ(lerp.n, 2);
  EXPECT_EQ(std::memcmp(erp.data, lerp.data, sizeof(erp_entry) * 2), 0);
  nv_free(erp.data);
  std::free(lerp.data);

  std::string blq = "$$ ocean loading\n  NOPE\n";
  for (const char* station : {"OTHER", "site"}) {
    blq += std::string("  ") + station + "\n";
    for (int row = 0; row < 6; ++row) {
      for (int k = 0; k < 11; ++k) blq += " " + std::to_string(row * 0.125 + k);
      blq += "\n";
    }
  }
  test_files::write_file(dir / "ocean.blq", blq);
  double o1[kQcOceanLoadingValues] = {}, o2[LUMO_BLQ_VALUES] = {};
  for (const char* station : {"SITE", "none"}) {
    const std::string file = dir / "ocean.blq";
    EXPECT_EQ(readblq(file.c_str(), station, o1), LUMO_readblq(file.c_str(), station, o2));
    EXPECT_EQ(std::memcmp(o1, o2, sizeof o1), 0);
  }

  for (const char* name : {"b.obs", "a.obs", "c.nav"}) test_files::write_file(dir / name, "x");
  std::vector<std::vector<char>> s1(4, std::vector<char>(kQcPathSize)), s2(4, std::vector<char>(LUMO_PATH_SIZE));
  std::vector<char*> p1, p2;
  for (int i = 0; i < 4; ++i) p1.push_back(s1[i].data()), p2.push_back(s2[i].data());
  for (const std::string pattern : {"/*.obs", "/none*", "/?.*"}) {
    const int n = expath((dir.path() + pattern).c_str(), p1.data(), 4);
    ASSERT_EQ(n, LUMO_expath((dir.path() + pattern).c_str(), p2.data(), 4)) << pattern;
    for (int i = 0; i < n; ++i) EXPECT_STREQ(p1[i], p2[i]);
  }
}

}  // namespace
