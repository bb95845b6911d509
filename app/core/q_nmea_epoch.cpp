// The epoch builder of the NMEA front end: folds parsed standard sentences into the epoch record and finds
// the epoch boundaries.
#include <QMetaMethod>

#include "dmm2deg.h"
#include "field_value.h"
#include "nmea_epoch.h"
#include "q_nmea.h"

namespace {

constexpr double kKmhPerKnot = 1.852;
constexpr int kNoTime = -1;
constexpr int kRtkFixedQuality = 4;
constexpr int kRtkFloatQuality = 5;

// NMEA "dddmm.mmmm" with its direction letter; `negative` is the direction that makes the value negative.
void takeCoordinate(valid_value_s<double_t>& value, const LUMO_FIELD_DOUBLE_T& field,
                    const LUMO_FIELD_CHAR_T& direction, int negative) {
  value.valid = field.present != 0;
  if (!value.valid) return;
  const double degrees = dmm2deg(field.value);
  value.value = LUMO_Get_NMEA_Direction(direction.value) == negative ? -degrees : degrees;
}

// RMC, GGA, GNS and GLL name their position fields alike.
template <typename Record>
void takePosition(nmea_s& epoch, const Record& r) {
  takeCoordinate(epoch.latitude, r.lat, r.NS, LUMO_NMEA_DIR_S);
  takeCoordinate(epoch.longitude, r.lon, r.EW, LUMO_NMEA_DIR_W);
}

// The fix fields GGA and GNS share.
template <typename Record>
void takeFixFields(nmea_s& epoch, const Record& r) {
  takeField(epoch.hdop, r.HDOP);
  takeField(epoch.altitude, r.alt);
  takeField(epoch.diffage, r.diffAge);
  takeField(epoch.diffid, r.diffStation);
}

}  // namespace

void Q_NMEA::updateEpoch(const LUMO_NMEA_Base_T* record) {
  const int type = record->type;
  epoch.new_epoch = false;
  epoch.current_sentence = type;
  epoch.av_status = 0;
  // Every parsed record begins with its classification record.
  switch (type) {
    case nmea_s::RMC:
      foldRMC(*reinterpret_cast<const LUMO_NMEA_RMC_T*>(record));
      break;
    case nmea_s::GGA:
      foldGGA(*reinterpret_cast<const LUMO_NMEA_GGA_T*>(record));
      break;
    case nmea_s::GNS:
      foldGNS(*reinterpret_cast<const LUMO_NMEA_GNS_T*>(record));
      break;
    case nmea_s::GSA:
      fillSatellitesFromGSA(*reinterpret_cast<const LUMO_NMEA_GSA_T*>(record), epoch, 0);
      break;
    case nmea_s::GSV:
      fillSatellitesFromGSV(*reinterpret_cast<const LUMO_NMEA_GSV_T*>(record), epoch, 0);
      break;
    case nmea_s::VTG:
      foldVTG(*reinterpret_cast<const LUMO_NMEA_VTG_T*>(record));
      break;
    case nmea_s::GLL:
      foldGLL(*reinterpret_cast<const LUMO_NMEA_GLL_T*>(record));
      break;
    default:
      return;
  }
  // Copying the epoch for every sentence is the costliest step of the front end: skip it when nobody listens.
  static const QMetaMethod frameChanged = QMetaMethod::fromSignal(&Q_NMEA::nmeaFrameChanged);
  if (isSignalConnected(frameChanged)) emit nmeaFrameChanged(epoch);
}

void Q_NMEA::boundaryStep(int type) {
  if (!epoch.isEpochEnd(type)) return;
  // A VTG opens no epoch of its own kind: the head stays the sentence that opened the last one.
  if (type != nmea_s::VTG) epoch.head_sentence = type;
  emit nmeaFrameGet(epoch);
  epoch.startEpoch();
  // The first finished epoch goes out with 0, so that receivers can tell it; the count then jumps to 2.
  epoch.total_epochs = epoch.total_epochs == 0 ? 2 : epoch.total_epochs + 1;
}

void Q_NMEA::timeStep(int type, const LUMO_FIELD_DOUBLE_T& time) {
  if (!time.present) return;
  if (type == epoch.head_sentence) {
    epoch.last_head_time = epoch.utc_time.isValid() ? epoch.utc_time.msecsSinceStartOfDay() : kNoTime;
  }
  epoch.utc_time = nmeaTimeOfDay(time.raw, time.raw_len);
}

void Q_NMEA::foldRMC(const LUMO_NMEA_RMC_T& rmc) {
  boundaryStep(nmea_s::RMC);
  if (rmc.time.present && rmc.date.present) {
    timeStep(nmea_s::RMC, rmc.time);
    if (const auto date = nmeaDate(rmc.date.raw, rmc.date.raw_len)) epoch.nmea_date = *date;
  }
  epoch.status = rmc.status.present && rmc.status.value == 'A';
  if (epoch.status) epoch.update_ttff(QDateTime(epoch.nmea_date, epoch.utc_time, Qt::UTC), nmea_s::fix_time);
  takePosition(epoch, rmc);
  epoch.speed.valid = rmc.spd.present != 0;
  if (epoch.speed.valid) epoch.speed.value = rmc.spd.value * kKmhPerKnot;
  takeField(epoch.cog, rmc.cog);
  epoch.mag.valid = rmc.mv.present != 0;
  if (epoch.mag.valid) {
    epoch.mag.value = LUMO_Get_NMEA_Direction(rmc.mvEW.value) == LUMO_NMEA_DIR_W ? -rmc.mv.value : rmc.mv.value;
  }
  epoch.nav_status = static_cast<int8_t>(rmc.navStatus.value);
}

void Q_NMEA::foldGGA(const LUMO_NMEA_GGA_T& gga) {
  boundaryStep(nmea_s::GGA);
  timeStep(nmea_s::GGA, gga.time);
  takePosition(epoch, gga);
  epoch.gnss_quality = gga.quality.value;
  if (epoch.gnss_quality != 0) {
    ++epoch.fixed_epochs;
    if (epoch.gnss_quality == kRtkFixedQuality) ++epoch.rtk_fixed;
    if (epoch.gnss_quality == kRtkFloatQuality) ++epoch.rtk_float;
    if (epoch.utc_time.isValid()) epoch.update_ttff(QDateTime::currentDateTimeUtc(), nmea_s::fix_time);
  }
  takeFixFields(epoch, gga);
  takeField(epoch.sep, gga.sep);
}

void Q_NMEA::foldGNS(const LUMO_NMEA_GNS_T& gns) {
  boundaryStep(nmea_s::GNS);
  timeStep(nmea_s::GNS, gns.time);
  takePosition(epoch, gns);
  takeFixFields(epoch, gns);
  epoch.nav_status = static_cast<int8_t>(gns.navStatus.value);
}

void Q_NMEA::foldVTG(const LUMO_NMEA_VTG_T& vtg) {
  boundaryStep(nmea_s::VTG);
  takeField(epoch.speed, vtg.sogk);
  takeField(epoch.cog, vtg.cogt);
}

void Q_NMEA::foldGLL(const LUMO_NMEA_GLL_T& gll) {
  boundaryStep(nmea_s::GLL);
  timeStep(nmea_s::GLL, gll.time);
  takePosition(epoch, gll);
}
