// The RTCM 3 front end's conversions into the NMEA epoch record: an EPVT message's fix, and the satellite
// table of decoded observations.
#include "gps_time.h"
#include "lumo_rtk_signals.h"
#include "lumo_rtk_time.h"
#include "q_rtcm3.h"

namespace {

constexpr double kArcsecondsPerRadian = 206264.80624709636;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSnrUnit = 0.001;  // dB-Hz per SNR count
// NMEA numbering of the systems whose PRNs differ from it.
constexpr int kSbasPrnOffset = -87;
constexpr int kGlonassPrnOffset = 64;
constexpr int kQzssPrnOffset = -192;

template <typename Field>
void copyFieldValue(valid_value_s<double_t>& target, const Field& field) {
  target.valid = field.present != 0;
  target.value = static_cast<double>(field.value);
}

double arcsecondsToDegrees(double arcseconds) { return arcseconds / kArcsecondsPerRadian * kDegreesPerRadian; }

int nmeaSatelliteNumber(int system, int prn) {
  switch (system) {
    case LUMO_SYS_SBS:
      return prn + kSbasPrnOffset;
    case LUMO_SYS_GLO:
      return prn + kGlonassPrnOffset;
    case LUMO_SYS_QZS:
      return prn + kQzssPrnOffset;
    default:
      return prn;
  }
}

}  // namespace

void Q_RTCM3::epvtToNmea(nmea_s& epoch, const LUMO_RTCM3_MSG_999_EPVT_T* epvt) {
  const QDateTime utc = gpsTimeToUtc(LUMO_gpst2time(epvt->wk_num.value, epvt->tow.value));
  epoch.utc_time = utc.time();
  epoch.nmea_date = utc.date();
  epoch.status = epvt->status.value == 0;
  epoch.gnss_quality = epvt->qlty_ind.value;
  copyFieldValue(epoch.hdop, epvt->hdop);
  copyFieldValue(epoch.vdop, epvt->vdop);
  copyFieldValue(epoch.pdop, epvt->pdop);
  copyFieldValue(epoch.diffage, epvt->age_diff);
  epoch.diffid.valid = epvt->diff_sta_id.present != 0;
  epoch.diffid.value = epvt->diff_sta_id.value;
  if (epoch.gnss_quality == 0) {
    for (valid_value_s<double_t>* fixed : {&epoch.sep, &epoch.latitude, &epoch.longitude, &epoch.altitude, &epoch.cog}) {
      fixed->valid = false;
    }
    return;
  }
  copyFieldValue(epoch.sep, epvt->geo_sep);
  copyFieldValue(epoch.latitude, epvt->lat);
  epoch.latitude.value = arcsecondsToDegrees(epoch.latitude.value);
  copyFieldValue(epoch.longitude, epvt->lon);
  epoch.longitude.value = arcsecondsToDegrees(epoch.longitude.value);
  copyFieldValue(epoch.altitude, epvt->height);
  copyFieldValue(epoch.cog, epvt->crs_agl);
}

QVector<sig_satinfo_s> Q_RTCM3::obsToSatellites(const LUMO_OBS_DATA_S* obs, int count) {
  QVector<sig_satinfo_s> groups;
  sig_satinfo_s group;
  for (int i = 0; i < count; ++i) {
    const LUMO_OBS_DATA_S& observation = obs[i];
    int prn = 0;
    const int system = LUMO_satsys(observation.sat, &prn);
    if (system <= 0) continue;  // no satellite of any system
    if (system != group.sys_id) {
      if (!group.sats.isEmpty()) groups.append(group);
      group = sig_satinfo_s();
      group.sys_id = system;
    }
    sat_entry_s satellite;
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      if (observation.SNR[slot] == 0) continue;
      satliteinfo_s signal;
      signal.snr.valid = true;
      signal.snr.value = static_cast<qint64>(observation.SNR[slot] * kSnrUnit);
      satellite.sigs.insert(LUMO_code2sig(system, observation.code[slot]), signal);
    }
    group.sats.insert(nmeaSatelliteNumber(system, prn), satellite);
  }
  if (!group.sats.isEmpty()) groups.append(group);
  return groups;
}
