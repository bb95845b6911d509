// Comparing an epoch read back from the store with the one written: every stored field, and the satellite
// tables entry by entry; NULLs come back as invalid values with 0.
#pragma once

#include <gtest/gtest.h>

#include "nmea_s.h"

namespace stored_epoch {

template <typename T>
inline void expectSameValue(const valid_value_s<T>& read, const valid_value_s<T>& written, const char* name) {
  EXPECT_EQ(read.valid, written.valid) << name;
  EXPECT_EQ(read.value, written.valid ? written.value : 0) << name;
}

inline void expectSameTables(const nmea_s& read, const nmea_s& written) {
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    const auto& r = read.sat_tables[antenna];
    const auto& w = written.sat_tables[antenna];
    ASSERT_EQ(r.size(), w.size()) << antenna;
    for (int i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].sys_id, w[i].sys_id);
      ASSERT_EQ(r[i].sats.keys(), w[i].sats.keys());
      for (const int sat : w[i].sats.keys()) {
        EXPECT_EQ(r[i].sats[sat].used, w[i].sats[sat].used);
        ASSERT_EQ(r[i].sats[sat].sigs.keys(), w[i].sats[sat].sigs.keys());
        for (const int sig : w[i].sats[sat].sigs.keys()) {
          const satliteinfo_s& rs = r[i].sats[sat].sigs[sig];
          const satliteinfo_s& ws = w[i].sats[sat].sigs[sig];
          expectSameValue(rs.elevation, ws.elevation, "elevation");
          expectSameValue(rs.azimuth, ws.azimuth, "azimuth");
          expectSameValue(rs.snr, ws.snr, "snr");
        }
      }
    }
  }
}

// Every stored field as it was written; NULLs come back as invalid values with 0.
inline void expectSameEpoch(const nmea_s& read, const nmea_s& written) {
  EXPECT_EQ(read.utc_time, written.utc_time);
  EXPECT_EQ(read.nmea_date, written.nmea_date);
  EXPECT_EQ(read.status, written.status);
  for (int nmea_s::*member : {&nmea_s::nmea_source, &nmea_s::current_sentence, &nmea_s::head_sentence, &nmea_s::fixmode,
                              &nmea_s::nav_status, &nmea_s::gnss_quality, &nmea_s::ttff_ttffstate}) {
    EXPECT_EQ(read.*member, written.*member);
  }
  const std::pair<valid_value_s<double_t> nmea_s::*, const char*> measurements[] = {
      {&nmea_s::latitude, "latitude"}, {&nmea_s::longitude, "longitude"},
      {&nmea_s::altitude, "altitude"}, {&nmea_s::speed, "speed"},
      {&nmea_s::cog, "cog"},           {&nmea_s::mag, "mag"},
      {&nmea_s::pdop, "pdop"},         {&nmea_s::hdop, "hdop"},
      {&nmea_s::vdop, "vdop"},         {&nmea_s::sep, "sep"},
      {&nmea_s::diffage, "diffage"}};
  for (const auto& [member, name] : measurements) expectSameValue(read.*member, written.*member, name);
  expectSameValue(read.diffid, written.diffid, "diffid");
  for (quint64 nmea_s::*member :
       {&nmea_s::total_epochs, &nmea_s::fixed_epochs, &nmea_s::rtk_fixed, &nmea_s::rtk_float}) {
    EXPECT_EQ(read.*member, written.*member);
  }
  for (QDateTime nmea_s::*member : {&nmea_s::ttff_send_time, &nmea_s::ttff_receive_time, &nmea_s::ttff_fix_time}) {
    EXPECT_EQ(read.*member, written.*member);
  }
  expectSameTables(read, written);
}

}  // namespace stored_epoch
