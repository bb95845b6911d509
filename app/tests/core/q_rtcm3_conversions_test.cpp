#include <gtest/gtest.h>

#include <QDateTime>

#include "gps_time.h"
#include "lumo_rtk_signals.h"
#include "lumo_rtk_time.h"
#include "q_rtcm3.h"

namespace {

template <typename Field, typename Value>
void set(Field& field, Value value) {
  field.present = 1;
  field.value = value;
}

LUMO_RTCM3_MSG_999_EPVT_T epvt(int quality) {
  LUMO_RTCM3_MSG_999_EPVT_T r{};
  set(r.qlty_ind, quality);
  set(r.wk_num, 2348);
  set(r.tow, 345600u);
  set(r.hdop, 1.2);
  set(r.vdop, 2.3);
  set(r.pdop, 3.4);
  set(r.age_diff, 7);
  set(r.diff_sta_id, 120);
  set(r.lat, 30.0 * 3600);
  set(r.lon, -120.5 * 3600);
  set(r.height, 120.5);
  set(r.geo_sep, 25.3);
  set(r.crs_agl, 87.5);
  return r;
}

TEST(EpvtToNmea, FillsTimeQualityAndWithAFixThePosition) {
  nmea_s epoch;
  epoch.speed = {true, false, 4.5};
  epoch.fixed_epochs = 9;
  const LUMO_RTCM3_MSG_999_EPVT_T message = epvt(4);
  Q_RTCM3::epvtToNmea(epoch, &message);
  // GPS week 2348, Thursday 00:00, 18 leap seconds before.
  EXPECT_EQ(QDateTime(epoch.nmea_date, epoch.utc_time, Qt::UTC), QDateTime(QDate(2025, 1, 8), QTime(23, 59, 42), Qt::UTC));
  EXPECT_TRUE(epoch.status);
  EXPECT_EQ(epoch.gnss_quality, 4);
  EXPECT_DOUBLE_EQ(epoch.latitude.value, 30.0);
  EXPECT_DOUBLE_EQ(epoch.longitude.value, -120.5);
  EXPECT_DOUBLE_EQ(epoch.altitude.value, 120.5);
  EXPECT_DOUBLE_EQ(epoch.sep.value, 25.3);
  EXPECT_DOUBLE_EQ(epoch.cog.value, 87.5);
  EXPECT_DOUBLE_EQ(epoch.hdop.value, 1.2);
  EXPECT_DOUBLE_EQ(epoch.diffage.value, 7.0);
  EXPECT_EQ(epoch.diffid.value, 120);
  for (const auto* value : {&epoch.latitude, &epoch.longitude, &epoch.altitude, &epoch.sep, &epoch.cog, &epoch.pdop}) {
    EXPECT_TRUE(value->valid);
  }
  // Nothing else changes.
  EXPECT_DOUBLE_EQ(epoch.speed.value, 4.5);
  EXPECT_EQ(epoch.fixed_epochs, 9u);
  EXPECT_EQ(epoch.nmea_source, nmea_s::source_nmea);
}

TEST(EpvtToNmea, WithoutAFixThePositionIsNotValidAndAbsentFieldsStayInvalid) {
  nmea_s epoch;
  epoch.latitude = {true, false, 45.0};
  LUMO_RTCM3_MSG_999_EPVT_T message = epvt(0);
  set(message.status, 1);
  message.hdop.present = 0;
  Q_RTCM3::epvtToNmea(epoch, &message);
  EXPECT_FALSE(epoch.status);
  EXPECT_FALSE(epoch.latitude.valid);
  EXPECT_DOUBLE_EQ(epoch.latitude.value, 45.0);  // left as it was
  EXPECT_FALSE(epoch.altitude.valid);
  EXPECT_FALSE(epoch.hdop.valid);
  EXPECT_TRUE(epoch.vdop.valid);
  EXPECT_TRUE(epoch.diffid.valid);
}

LUMO_OBS_DATA_S observation(int system, int prn, std::initializer_list<std::pair<const char*, int>> measured) {
  LUMO_OBS_DATA_S obs{};
  obs.sat = static_cast<uint8_t>(LUMO_satno(system, prn));
  int slot = 0;
  for (const auto& [code, snr] : measured) {
    obs.code[slot] = LUMO_obs2code(code);
    obs.SNR[slot++] = static_cast<uint16_t>(snr);
  }
  return obs;
}

QString described(const QVector<sig_satinfo_s>& groups) {
  QStringList text;
  for (const sig_satinfo_s& group : groups) {
    QStringList sats;
    for (auto sat = group.sats.cbegin(); sat != group.sats.cend(); ++sat) {
      QStringList sigs;
      for (auto sig = sat->sigs.cbegin(); sig != sat->sigs.cend(); ++sig) {
        EXPECT_FALSE(sig->elevation.valid || sig->azimuth.valid);
        sigs << QStringLiteral("%1=%2").arg(sig.key()).arg(sig->snr.value);
      }
      sats << QStringLiteral("%1(%2)").arg(sat.key()).arg(sigs.join(','));
    }
    text << QStringLiteral("%1:%2").arg(group.sys_id).arg(sats.join(' '));
  }
  return text.join(" | ");
}

TEST(ObsToSatellites, GroupsRunsOfOneSystemInNmeaNumbering) {
  LUMO_OBS_DATA_S invalid{};
  invalid.sat = 250;
  invalid.SNR[0] = 40000;
  const LUMO_OBS_DATA_S obs[] = {
      observation(LUMO_SYS_GPS, 5, {{"1C", 45600}, {"2W", 38200}}),
      observation(LUMO_SYS_GPS, 7, {{"1C", 41000}, {"1C", 42000}}),  // one signal twice: the later wins
      invalid,
      observation(LUMO_SYS_GLO, 5, {{"1C", 39900}}),
      observation(LUMO_SYS_QZS, 193, {{"1C", 40000}}),
      observation(LUMO_SYS_SBS, 120, {{"1C", 35000}}),
      observation(LUMO_SYS_GPS, 9, {{"1C", 30000}, {"5Q", 0}}),  // a slot without SNR is no signal
  };
  EXPECT_EQ(described(Q_RTCM3::obsToSatellites(obs, static_cast<int>(std::size(obs)))),
            "1:5(1=45,9=38) 7(1=42) | 4:69(1=39) | 16:1(1=40) | 2:33(1=35) | 1:9(1=30)");
  EXPECT_TRUE(Q_RTCM3::obsToSatellites(obs, 0).isEmpty());
}

TEST(GpsTimeToUtc, TruncatesToTheMillisecond) {
  const LUMO_TIME_S gps = LUMO_gpst2time(2348, 345600.0009);
  EXPECT_EQ(gpsTimeToUtc(gps), QDateTime(QDate(2025, 1, 8), QTime(23, 59, 42, 0), Qt::UTC));
}

}  // namespace
