#include "nmea_epoch.h"

#include <array>

#include "field_value.h"

namespace {

constexpr int kTalkerCount = LUMO_NMEA_TALKER_PN + 1;
constexpr int kNoSystem = -1;
// Systems by talker index (GP, GL, GA, GB, GI, BD, GN, GQ, PN). A mixed GSV still names the talker "GN".
constexpr std::array<int, kTalkerCount> kGsaTalkerSystems{1, 4, 8, 32, 64, 32, kNoSystem, 16, kNoSystem};
constexpr std::array<int, kTalkerCount> kGsvTalkerSystems{1, 4, 8, 32, 64, 32, 255, 16, 32};
// Signal ids are one hexadecimal digit.
constexpr int kMaxSignalId = 15;

constexpr int kTimeDigits = 6;     // hhmmss
constexpr int kDateDigits = 6;     // ddmmyy
constexpr int kCenturyPivot = 80;  // two-digit years below it are 20yy

int talkerSystem(int talker, const std::array<int, kTalkerCount>& systems) {
  return talker >= 0 && talker < kTalkerCount ? systems[talker] : kNoSystem;
}

// The entry of system `sys` in the table of `antenna`. After an epoch boundary the table is empty; it is
// rebuilt with every system seen in the run, in first-seen order, so that views keep a stable order.
sig_satinfo_s& systemEntry(nmea_s& epoch, int antenna, int sys) {
  QVector<sig_satinfo_s>& table = epoch.sat_tables[antenna];
  QVector<int>& order = epoch.sys_order[antenna];
  if (table.isEmpty()) {
    for (const int id : order) table.append(sig_satinfo_s{id, {}});
  }
  int index = order.indexOf(sys);
  if (index < 0) {
    order.append(sys);
    table.append(sig_satinfo_s{sys, {}});
    index = order.size() - 1;
  }
  return table[index];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool readDigits(const char* text, int count, int* value) {
  *value = 0;
  for (int i = 0; i < count; ++i) {
    if (!isDigit(text[i])) return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

void fillSatellitesFromGSA(const LUMO_NMEA_GSA_T& gsa, nmea_s& epoch, int antenna) {
  const int sys =
      gsa.systemId.present ? LUMO_Get_NMEA_SYS(gsa.systemId.value) : talkerSystem(gsa.base.talker, kGsaTalkerSystems);
  sig_satinfo_s& entry = systemEntry(epoch, antenna, sys);
  for (const LUMO_FIELD_U16_T& sv : gsa.svId) {
    if (sv.present) entry.sats[sv.value].used = true;
  }
  if (antenna != 0) return;
  epoch.fixmode = gsa.navMode.value;
  takeField(epoch.pdop, gsa.PDOP);
  takeField(epoch.hdop, gsa.HDOP);
  takeField(epoch.vdop, gsa.VDOP);
}

void fillSatellitesFromGSV(const LUMO_NMEA_GSV_T& gsv, nmea_s& epoch, int antenna) {
  sig_satinfo_s& entry = systemEntry(epoch, antenna, talkerSystem(gsv.base.talker, kGsvTalkerSystems));
  const int sig = gsv.signalId.value;
  if (sig > kMaxSignalId) return;
  for (const LUMO_NMEA_GSV_SV_T& block : gsv.sv) {
    if (!block.svid.present) continue;
    satliteinfo_s& info = entry.sats[block.svid.value].sigs[sig];
    takeField(info.elevation, block.elv);
    takeField(info.azimuth, block.az);
    takeField(info.snr, block.cno);
  }
}

QTime nmeaTimeOfDay(const char* text, int length) {
  int hhmmss = 0;
  if (length < kTimeDigits || !readDigits(text, kTimeDigits, &hhmmss)) return {};
  int ms = 0;
  if (length > kTimeDigits) {
    if (text[kTimeDigits] != '.') return {};
    int scale = 100;  // the first decimal counts hundreds of milliseconds; digits past the third are cut
    for (int i = kTimeDigits + 1; i < length; ++i) {
      if (!isDigit(text[i])) return {};
      ms += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  const int h = hhmmss / 10000, m = hhmmss / 100 % 100, s = hhmmss % 100;
  return QTime::isValid(h, m, s, ms) ? QTime(h, m, s, ms) : QTime();
}

std::optional<QDate> nmeaDate(const char* text, int length) {
  if (length < kDateDigits) return std::nullopt;
  int ddmmyy = 0;
  if (length != kDateDigits || !readDigits(text, kDateDigits, &ddmmyy)) return QDate();
  const int yy = ddmmyy % 100;
  const int year = yy < kCenturyPivot ? 2000 + yy : 1900 + yy;
  return QDate(year, ddmmyy / 100 % 100, ddmmyy / 10000);
}
