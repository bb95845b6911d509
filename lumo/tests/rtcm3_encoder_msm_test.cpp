// The MSM encoder's masks, satellite and cell fields, read back with the RTCM 3 MSM4 and MSM7 parsers, and its
// limit of 64 cells.
#include "reference_values.hpp"
#include "rtcm3_encoder.hpp"
#include "rtcm3_encoder_fields.hpp"
#include "support/rtcm3_streams.hpp"

#include "lumo_rtcm3_msm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace rtcm3_encoder_test;
using rtcm3_streams::Record;

using reference::kLightMs;
constexpr int kEmptyMsmBits = 169;

// A parsed MSM4 or MSM7 frame with its satellites and cells as arrays.
template <typename Record_, typename Sat, typename Cell>
struct Parsed {
  Record_ record{};
  std::vector<const Sat*> sats;
  std::vector<const Cell*> cells;

  template <typename Parser>
  Parsed(const LUMO_RTCM_S* r, Parser parser) {
    LUMO_RTCM3_MSG_Base_T base;
    LUMO_Get_RTCM3_Base(&base, r->buff, static_cast<uint16_t>(r->nbyte));
    parser(&record, &base, base.frame, base.frame_length);
    for (auto* n = record.sat_list.head; n; n = n->next) sats.push_back(static_cast<const Sat*>(n->data));
    for (auto* n = record.cell_list.head; n; n = n->next) cells.push_back(static_cast<const Cell*>(n->data));
  }
  ~Parsed() { clear(&record); }
  static void clear(LUMO_RTCM3_MSG_MSM4_T* r) { LUMO_RTCM3_MSM4_Clear(r); }
  static void clear(LUMO_RTCM3_MSG_MSM7_T* r) { LUMO_RTCM3_MSM7_Clear(r); }
};
using Msm4 = Parsed<LUMO_RTCM3_MSG_MSM4_T, LUMO_RTCM3_MSM4_SAT_T, LUMO_RTCM3_MSM4_CELL_T>;
using Msm7 = Parsed<LUMO_RTCM3_MSG_MSM7_T, LUMO_RTCM3_MSM7_SAT_T, LUMO_RTCM3_MSM7_CELL_T>;

Msm4 msm4(LUMO_RTCM_S* r, int type) {
  EXPECT_EQ(LUMO_gen_rtcm3(r, type, 0, 0), 1);
  return Msm4(r, LUMO_Parser_RTCM3_MSM4);
}
Msm7 msm7(LUMO_RTCM_S* r, int type) {
  EXPECT_EQ(LUMO_gen_rtcm3(r, type, 0, 0), 1);
  return Msm7(r, LUMO_Parser_RTCM3_MSM7);
}

// A rough range that the encoder keeps as it is (a whole number of 1/1024 ms).
constexpr double kRough = 72000 * kLightMs / 1024;

std::vector<int> ids(const uint8_t* list, int n) { return std::vector<int>(list, list + n); }

struct MsmCase {
  const char* legend;
  std::function<void(LUMO_RTCM_S*)> check;
};

TEST(Rtcm3EncoderMsm, EdgeCases) {
  const int r05 = LUMO_satno(LUMO_SYS_GLO, 5);
  const MsmCase cases[] = {
      {"an epoch without a satellite of the system sends the header with empty masks",
       [](LUMO_RTCM_S* r) {
         add_observation(r, LUMO_satno(LUMO_SYS_GAL, 3)).code[0] = LUMO_obs2code("1C");
         ASSERT_EQ(LUMO_encode_rtcm3(r, 1077, 0, 0), 1);
         EXPECT_EQ(r->nbit, 24 + kEmptyMsmBits);
       }},
      {"GPS 1C and 2W on PRN 3 and 1C on PRN 17: ids 2 and 10, cells 1 1 1 0",
       [](LUMO_RTCM_S* r) {
         set_slot(add_observation(r, 3), 0, "1C", kRough);
         set_slot(r->obs.data[0], 1, "2W", kRough);
         set_slot(add_observation(r, 17), 0, "1C", kRough);
         const Msm7 m = msm7(r, 1077);
         EXPECT_EQ(ids(m.record.sat_id, m.record.sat_num), (std::vector<int>{3, 17}));
         EXPECT_EQ(ids(m.record.sig_id, m.record.sig_num), (std::vector<int>{2, 10}));
         EXPECT_EQ(ids(m.record.cell_mask, 4), (std::vector<int>{1, 1, 1, 0}));
         EXPECT_EQ(m.cells.size(), 3u);
       }},
      {"GPS 2Y counts as 2P, signal id 9",
       [](LUMO_RTCM_S* r) {
         set_slot(add_observation(r, 3), 0, "2Y", kRough);
         const Msm4 m = msm4(r, 1074);
         EXPECT_EQ(ids(m.record.sig_id, m.record.sig_num), (std::vector<int>{9}));
       }},
      {"a satellite with phase only has no rough range",
       [](LUMO_RTCM_S* r) {
         set_slot(add_observation(r, 3), 0, "1C", 0.0, 1.1e8);
         const Msm4 m = msm4(r, 1074);
         ASSERT_EQ(m.sats.size(), 1u);
         EXPECT_EQ(m.sats[0]->rng.raw, 255);
         EXPECT_EQ(m.sats[0]->rng_m.raw, 0);
       }},
      {"a rough range of 300 ms overflows",
       [](LUMO_RTCM_S* r) {
         set_slot(add_observation(r, 3), 0, "1C", 300 * kLightMs);
         const Msm4 m = msm4(r, 1074);
         EXPECT_EQ(m.sats[0]->rng.raw, 255);
       }},
      {"a fine pseudorange of 292.7 m is sent, of 292.71 m it is invalid",
       [](LUMO_RTCM_S* r) {
         ASSERT_LE((kRough + 292.7) - kRough, 292.7);
         LUMO_OBS_DATA_S& o = add_observation(r, 3);
         set_slot(o, 0, "1C", kRough);
         set_slot(o, 1, "2W", kRough + 292.7);
         set_slot(o, 2, "5Q", kRough + 292.71);
         const Msm4 m4 = msm4(r, 1074);
         ASSERT_EQ(m4.cells.size(), 3u);
         EXPECT_EQ(m4.cells[1]->pse.raw, 16380);
         EXPECT_EQ(m4.cells[2]->pse.raw, -16384);
         const Msm7 m7 = msm7(r, 1077);
         EXPECT_EQ(m7.cells[1]->pse.raw, 524170);
         EXPECT_EQ(m7.cells[2]->pse.raw, -(1 << 19));
       }},
      {"a loss of lock restarts lock time and phase offset",
       [](LUMO_RTCM_S* r) {
         const double lambda = kLightSpeed / 1575.42e6;
         LUMO_OBS_DATA_S& o = add_observation(r, 3);
         set_slot(o, 0, "1C", kRough, kRough / lambda + 5000.3);
         ASSERT_EQ(LUMO_gen_rtcm3(r, 1077, 0, 0), 1);
         move_epoch(r, 600.0);
         o.L[0] += 900.0 / lambda;  // 900 m of phase drift: under the 1171 m of the field
         o.LLI[0] = 1;
         const Msm7 m = msm7(r, 1077);
         EXPECT_EQ(m.cells[0]->lock.raw, 0);
         EXPECT_LE(std::fabs(m.cells[0]->pha.value * kLightMs), lambda / 2);
       }},
      {"GLONASS without channel: extended info 15, no phase or rate, pseudorange sent",
       [=](LUMO_RTCM_S* r) {
         set_slot(add_observation(r, r05), 0, "1C", kRough + 10.0, 1.1e8, 100.0f);
         const Msm7 m = msm7(r, 1087);
         ASSERT_EQ(m.cells.size(), 1u);
         EXPECT_EQ(m.sats[0]->ex.raw, 15);
         EXPECT_FALSE(m.cells[0]->pha.present);
         EXPECT_FALSE(m.cells[0]->rrf.present);
         EXPECT_TRUE(m.cells[0]->pse.present);
       }},
      {"a lock time of 1000 s: indicator 15, extended indicator 509",
       [](LUMO_RTCM_S* r) {
         set_slot(add_observation(r, 3), 0, "1C", kRough, kRough / (kLightSpeed / 1575.42e6));
         r->lltime[2][0] = LUMO_timeadd(kEpoch, -1000.0);
         r->cp[2][0] = 0.0;
         EXPECT_EQ(msm4(r, 1074).cells[0]->lock.raw, 15);
         EXPECT_EQ(msm7(r, 1077).cells[0]->lock.raw, 509);
       }},
      {"16 satellites with 4 signals each send all 64 cells",
       [](LUMO_RTCM_S* r) {
         for (int prn = 1; prn <= 16; ++prn) {
           LUMO_OBS_DATA_S& o = add_observation(r, prn);
           const char* codes[] = {"1C", "2W", "2L", "5Q"};
           for (int s = 0; s < 4; ++s) set_slot(o, s, codes[s], kRough + prn + s, 0.0, 0.0f, static_cast<uint16_t>(40000 + s));
         }
         const Msm7 m = msm7(r, 1077);
         ASSERT_EQ(m.cells.size(), 64u);
         EXPECT_EQ(m.cells[63]->cnr.raw, 640);  // 40.003 dB-Hz in 1/16
         EXPECT_NEAR(m.cells[63]->pse.value * kLightMs, 19.0, 0.001);
       }},
      {"12 satellites with 7 signals drop the highest signal ids to 12 x 5",
       [](LUMO_RTCM_S* r) {
         const char* codes[] = {"1C", "1P", "2C", "2P", "5I", "1X"};  // ids 2, 3, 8, 9, 22, 32
         for (int prn = 1; prn <= 12; ++prn) {
           LUMO_OBS_DATA_S& o = add_observation(r, prn);
           for (int s = 0; s < 6; ++s) set_slot(o, s, codes[s], kRough + prn);
         }
         set_slot(r->obs.data[11], 5, "2X", kRough);  // id 17 on PRN 12 only
         set_slot(add_observation(r, 20), 0, "1X", kRough);  // a satellite with id 32 alone
         const Msm4 m = msm4(r, 1074);
         EXPECT_EQ(ids(m.record.sig_id, m.record.sig_num), (std::vector<int>{2, 3, 8, 9, 17}));
         EXPECT_EQ(m.record.sat_num, 12);
         EXPECT_EQ(m.cells.size(), 12u * 4 + 1);
       }},
  };
  for (const MsmCase& c : cases) {
    SCOPED_TRACE(c.legend);
    Record r;
    r->time = kEpoch;
    c.check(r.get());
  }
}

TEST(Rtcm3EncoderMsm, LockTimeIndicatorsOnEitherSideOfTheirSteps) {
  struct Lock {
    double seconds;
    int indicator, extended;
  };
  const Lock locks[] = {
      {0.0, 0, 0},           {0.0319, 0, 31},        {0.0321, 1, 32},       {0.0641, 2, 64},
      {0.1279, 2, 95},       {0.1281, 3, 96},        {524.2879, 14, 479},   {524.2881, 15, 480},
      {67108.8639, 15, 703}, {67108.8641, 15, 704},  {1e9, 15, 704},        {-5.0, 0, 0},
  };
  for (const Lock& l : locks) {
    Record r;
    r->time = kEpoch;
    set_slot(add_observation(r.get(), 3), 0, "1C", kRough);
    r->lltime[2][0] = LUMO_timeadd(kEpoch, -l.seconds);
    EXPECT_EQ(msm4(r.get(), 1074).cells[0]->lock.raw, l.indicator) << l.seconds;
    EXPECT_EQ(msm7(r.get(), 1077).cells[0]->lock.raw, l.extended) << l.seconds;
  }
}

}  // namespace
