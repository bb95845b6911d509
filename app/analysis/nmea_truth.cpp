#include "nmea_truth.h"

#include "dmm2deg.h"
#include "qc_geometry.h"
#include "qc_time.h"

#include <memory>

namespace {

constexpr double kRadPerDegree = 0.017453292519943295;

double gpsSeconds(const std::array<double, 6>& utcEpoch) {
  const gtime t = utc2gpst(epoch2time(utcEpoch.data()));
  return static_cast<double>(t.time) + t.sec;
}

void takeRmc(dv::nmea_truth_s& truth, const LUMO_NMEA_Base_T& base) {
  const auto rmc = std::make_unique<LUMO_NMEA_RMC_T>();
  LUMO_Parser_RMC(rmc.get(), &base, base.text, base.len);
  truth.valid = rmc->status.present && rmc->status.value == 'A';
  if (truth.valid && LUMO_Update_Time(truth.epoch.data(), rmc->time.raw, rmc->date.raw) == LUMO_OK) {
    truth.time = gpsSeconds(truth.epoch);
  }
}

bool takeGga(dv::nmea_truth_s& truth, const LUMO_NMEA_Base_T& base) {
  if (!truth.valid) return false;
  const auto gga = std::make_unique<LUMO_NMEA_GGA_T>();
  LUMO_Parser_GGA(gga.get(), &base, base.text, base.len);
  truth.lat_dmm = gga->lat.value;
  truth.lon_dmm = gga->lon.value;
  truth.alt = gga->alt.value;
  truth.geoid_sep = gga->sep.value;
  const double lat = dmm2deg(truth.lat_dmm) * kRadPerDegree;
  const double lon = dmm2deg(truth.lon_dmm) * kRadPerDegree;
  truth.pos = {gga->NS.value == 'N' ? lat : -lat, gga->EW.value == 'E' ? lon : -lon, truth.alt + truth.geoid_sep};
  pos2ecef(truth.pos.data(), truth.ecef.data());
  if (LUMO_Update_Time(truth.epoch.data(), gga->time.raw, nullptr) == LUMO_OK) truth.time = gpsSeconds(truth.epoch);
  return true;
}

}  // namespace

bool readNmeaTruth(dv::nmea_truth_s* truth, LUMO_NMEA_StateMachine_T* state, uint8_t byte) {
  if (!truth || !state) return false;
  const int result = LUMO_NMEA_Extract(state, byte);
  if (!state->done) {
    if (result != LUMO_OK) LUMO_Reset_NMEA_State(state);
    return false;
  }
  bool updated = false;
  if (result == LUMO_OK) {
    const auto base = std::make_unique<LUMO_NMEA_Base_T>();
    if (LUMO_Get_NMEA_Base(base.get(), state->text, state->length) == LUMO_OK) {
      if (base->type == LUMO_NMEA_TYPE_RMC) {
        takeRmc(*truth, *base);
      } else if (base->type == LUMO_NMEA_TYPE_GGA) {
        updated = takeGga(*truth, *base);
      }
    }
  }
  LUMO_Reset_NMEA_State(state);
  return updated;
}
