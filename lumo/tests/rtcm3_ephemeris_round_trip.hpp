// Test helper: a broadcast ephemeris through its RTCM 3 message (LUMO_gen_rtcm3) into a fresh decoder
// (LUMO_input_rtcm3), and the values each message carries with half their last bit as the tolerance.
#pragma once

#include "support/rtcm3_streams.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace rtcm3_encoder_test {

using rtcm3_streams::Bytes;
using rtcm3_streams::Record;

constexpr double kPi = 3.1415926535898;

// One value of an ephemeris and the largest difference its message allows (half its last bit).
struct Check {
  const char* name;
  std::function<double(const LUMO_EPH_S&)> value;
  double tolerance;
};

// The resolutions in which the Kepler messages differ.
struct KeplerBits {
  int clock0, clock1, clock2;  // af0, af1, af2: 2^-n s, s/s, s/s^2
  int rate;                    // delta n and the rate of the node: 2^-n semicircles/s
  int crs, cuc;                // Crs/Crc 2^-n m, Cuc/Cus/Cic/Cis 2^-n rad
  double time;                 // toc and toe step, s
  int iode;                    // bits of the issue of data (the simulator's GPS IODEs pass 8 bits)
};

inline std::vector<Check> kepler_checks(const KeplerBits& b) {
  auto half = [](int n) { return std::ldexp(1.0, -n - 1); };
  auto seconds = [](LUMO_TIME_S t) { return static_cast<double>(t.time) + t.sec; };
  return {
      {"toe", [=](const LUMO_EPH_S& e) { return seconds(e.toe); }, b.time / 2},
      {"toes", [](const LUMO_EPH_S& e) { return e.toes; }, b.time / 2},
      {"toc", [=](const LUMO_EPH_S& e) { return seconds(e.toc); }, b.time / 2},
      {"week", [](const LUMO_EPH_S& e) { return e.week; }, 0},
      {"f0", [](const LUMO_EPH_S& e) { return e.f0; }, half(b.clock0)},
      {"f1", [](const LUMO_EPH_S& e) { return e.f1; }, half(b.clock1)},
      {"f2", [](const LUMO_EPH_S& e) { return e.f2; }, half(b.clock2)},
      {"sqrt A", [](const LUMO_EPH_S& e) { return std::sqrt(e.A); }, half(19)},
      {"e", [](const LUMO_EPH_S& e) { return e.e; }, half(33)},
      {"i0", [](const LUMO_EPH_S& e) { return e.i0; }, half(31) * kPi},
      {"OMG0", [](const LUMO_EPH_S& e) { return e.OMG0; }, half(31) * kPi},
      {"omg", [](const LUMO_EPH_S& e) { return e.omg; }, half(31) * kPi},
      {"M0", [](const LUMO_EPH_S& e) { return e.M0; }, half(31) * kPi},
      {"deln", [=](const LUMO_EPH_S& e) { return e.deln; }, half(b.rate) * kPi},
      {"OMGd", [=](const LUMO_EPH_S& e) { return e.OMGd; }, half(b.rate) * kPi},
      {"idot", [](const LUMO_EPH_S& e) { return e.idot; }, half(43) * kPi},
      {"crs", [](const LUMO_EPH_S& e) { return e.crs; }, half(b.crs)},
      {"crc", [](const LUMO_EPH_S& e) { return e.crc; }, half(b.crs)},
      {"cuc", [](const LUMO_EPH_S& e) { return e.cuc; }, half(b.cuc)},
      {"cus", [](const LUMO_EPH_S& e) { return e.cus; }, half(b.cuc)},
      {"cic", [](const LUMO_EPH_S& e) { return e.cic; }, half(b.cuc)},
      {"cis", [](const LUMO_EPH_S& e) { return e.cis; }, half(b.cuc)},
      {"iode", [=](const LUMO_EPH_S& e) { return e.iode % (1 << b.iode); }, 0},
      {"sva", [](const LUMO_EPH_S& e) { return e.sva; }, 0},
  };
}

// The extra values of each message beyond the common Kepler set.
inline std::vector<Check> message_checks(int type) {
  auto half = [](int n) { return std::ldexp(1.0, -n - 1); };
  std::vector<Check> c;
  switch (type) {
    case 1019:
      c = kepler_checks({31, 43, 55, 43, 5, 29, 16, 8});
      c.push_back({"tgd", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(31)});
      break;
    case 1042:
      c = kepler_checks({33, 50, 66, 43, 6, 31, 8, 5});
      c.push_back({"tgd1", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, 0.05e-9});
      c.push_back({"tgd2", [](const LUMO_EPH_S& e) { return e.tgd[1]; }, 0.05e-9});
      c.push_back({"aodc", [](const LUMO_EPH_S& e) { return e.iodc; }, 0});
      c.push_back({"health", [](const LUMO_EPH_S& e) { return e.svh & 1; }, 0});
      return c;
    case 1045:
    case 1046:
      c = kepler_checks({34, 46, 59, 43, 5, 29, 60, 10});
      c.push_back({"bgd E5a", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(32)});
      if (type == 1045) {
        c.push_back({"E5a health", [](const LUMO_EPH_S& e) { return e.svh & 0x38; }, 0});
      } else {
        c.push_back({"bgd E5b", [](const LUMO_EPH_S& e) { return e.tgd[1]; }, half(32)});
        c.push_back({"E5b and E1 health", [](const LUMO_EPH_S& e) { return e.svh & 0x1C7; }, 0});
      }
      return c;
    case 1044:
      c = kepler_checks({31, 43, 55, 43, 5, 29, 16, 8});
      c.push_back({"tgd", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(31)});
      break;
    case 1041:
      c = kepler_checks({31, 43, 55, 41, 4, 28, 16, 8});
      c.push_back({"tgd", [](const LUMO_EPH_S& e) { return e.tgd[0]; }, half(31)});
      c.push_back({"L5 and S flags", [](const LUMO_EPH_S& e) { return e.svh & 3; }, 0});
      return c;
    default: break;
  }
  // GPS and QZSS: clock issue, health, L2 code and the fit interval flag.
  c.push_back({"iodc", [](const LUMO_EPH_S& e) { return e.iodc; }, 0});
  c.push_back({"svh", [](const LUMO_EPH_S& e) { return e.svh; }, 0});
  c.push_back({"code", [](const LUMO_EPH_S& e) { return e.code; }, 0});
  if (type == 1019) {
    c.push_back({"flag", [](const LUMO_EPH_S& e) { return e.flag; }, 0});
    c.push_back({"fit flag", [](const LUMO_EPH_S& e) { return e.fit > 0.0; }, 0});
  } else {
    c.push_back({"fit flag", [](const LUMO_EPH_S& e) { return e.fit == 2.0; }, 0});
  }
  return c;
}

// Encoder and decoder records for a run of round trips: the decoder starts afresh for each ephemeris.
class RoundTrip {
 public:
  // The ephemeris through its message into the fresh decoder; the decoded record, or none.
  const LUMO_EPH_S* run(const LUMO_EPH_S& eph, int type) {
    const int place = eph.sat - 1 + (type == 1045 ? LUMO_MAXSAT : 0);
    encoder_->nav.eph[place] = eph;
    encoder_->ephsat = eph.sat;
    const Bytes frame = rtcm3_streams::frame(encoder_.get(), type);
    encoder_->nav.eph[place] = LUMO_EPH_S{};
    return feed(frame) ? &decoder_->nav.eph[place] : nullptr;
  }

  // A GLONASS ephemeris through 1020 into the fresh decoder; the decoded record, or none.
  const LUMO_GEPH_S* run(const LUMO_GEPH_S& geph) {
    int slot = 0;
    LUMO_satsys(geph.sat, &slot);
    encoder_->nav.geph[slot - 1] = geph;
    encoder_->ephsat = geph.sat;
    return feed(rtcm3_streams::frame(encoder_.get(), 1020)) ? &decoder_->nav.geph[slot - 1] : nullptr;
  }

  // Every value the message carries comes back within half its last bit; the decoded record, or none.
  const LUMO_EPH_S* expect(const LUMO_EPH_S& eph, int type) {
    const LUMO_EPH_S* back = run(eph, type);
    EXPECT_NE(back, nullptr) << type << " satellite " << eph.sat;
    for (const Check& c : back ? message_checks(type) : std::vector<Check>{}) {
      EXPECT_LE(std::fabs(c.value(*back) - c.value(eph)), c.tolerance) << type << " " << c.name << " satellite " << eph.sat;
    }
    return back;
  }

 private:
  // The frame into the decoder made afresh; true when it stored a new ephemeris.
  bool feed(const Bytes& frame) {
    LUMO_free_rtcm(decoder_.get());
    LUMO_init_rtcm(decoder_.get());
    int status = 0;
    for (uint8_t b : frame) status = LUMO_input_rtcm3(decoder_.get(), b);
    return status == 2;
  }

  Record encoder_, decoder_;
};

}  // namespace rtcm3_encoder_test
