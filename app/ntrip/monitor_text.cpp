#include "monitor_text.h"

#include <QCoreApplication>
#include <QtMath>
#include <cmath>

#include "lumo_rtk_geometry.h"
#include "lumo_rtk_signals.h"
#include "lumo_rtk_time.h"
#include "signal_labels.h"

namespace {

constexpr int kTimeDecimals = 3;
constexpr int kMetreDecimals = 3;
constexpr int kDegreeDecimals = 8;
constexpr int kBaselineDecimals = 8;
constexpr int kSnrDecimals = 1;
constexpr double kSnrUnit = 0.001;  // dB-Hz
constexpr double kMetresPerKm = 1000;
constexpr int kShownSlots = 3;
constexpr int kGgaFields = 10;
enum GgaField { Latitude = 2, NorthSouth = 3, Longitude = 4, EastWest = 5, FixQuality = 6, Altitude = 9 };

// The decoder's MSM lists run GPS, GLONASS, Galileo, QZSS, SBAS, BeiDou, NavIC; the label tables go by flag.
struct MsmSystem {
  const char* signalTitle;
  const char* codeTitle;
  int flag;
};
constexpr MsmSystem kMsmSystems[LUMO_MSM_SYSTEMS] = {
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "GPS Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "GPS RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_GPS},
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "GLONASS Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "GLONASS RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_GLO},
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "Galileo Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "Galileo RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_GAL},
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "QZSS Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "QZSS RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_QZS},
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "SBAS Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "SBAS RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_SBS},
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "BeiDou Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "BeiDou RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_BDS},
    {QT_TRANSLATE_NOOP("Monitor_Dialog", "NavIC Signal"),
     QT_TRANSLATE_NOOP("Monitor_Dialog", "NavIC RTCM3 MSM Signal(RINEX code)"), LUMO_SYS_IRN},
};

QString tr(const char* text) { return QCoreApplication::translate("Monitor_Dialog", text); }

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString triple(const double values[3], int decimals) {
  return QStringLiteral("%1,%2,%3").arg(fixed(values[0], decimals), fixed(values[1], decimals),
                                        fixed(values[2], decimals));
}

QString text(const char* value) { return QString::fromUtf8(value); }

// An entry "(n)": the id its MSM message gave, for which the decoder knows no code.
bool bareSignalId(const QString& entry, int* id) {
  if (!entry.startsWith(QLatin1Char('(')) || !entry.endsWith(QLatin1Char(')'))) return false;
  bool isNumber = false;
  *id = entry.mid(1, entry.size() - 2).toInt(&isNumber);
  return isNumber;
}

QString bareIdLabel(int system, int id) {
  const SignalLabelTable* table = rtcmMsmSignalTable(system);
  if (table != nullptr && id >= 1 && id <= table->size() && table->at(id - 1).size() > kSignalLabelEntry) {
    return table->at(id - 1).at(kSignalLabelEntry);
  }
  return QStringLiteral("%1(Unknow)").arg(id);
}

QString signalText(int system, const QString& entry, SignalForm form) {
  int id = 0;
  if (bareSignalId(entry, &id)) {
    return form == SignalForm::Codes ? QStringLiteral("%1(%2)").arg(entry).arg(id) : bareIdLabel(system, id);
  }
  const int code = LUMO_obs2code(entry.mid(1).toUtf8().constData());
  if (form == SignalForm::Labels) return msmSignalLabel(system, code);
  return QStringLiteral("%1(%2)").arg(entry).arg(LUMO_code2sig(system, code) + 1);
}

// A field's number; 0 for text that is none (also "nan" and "inf").
double fieldNumber(const QString& field) {
  const double value = field.toDouble();
  return std::isfinite(value) ? value : 0;
}

// Degrees of an NMEA "ddmm.mmmm" (or "dddmm.mmmm") field.
double nmeaDegrees(const QString& field, bool negative) {
  const double value = fieldNumber(field);
  const double degrees = std::trunc(value / 100) + std::fmod(value, 100) / 60;
  return negative ? -degrees : degrees;
}

bool hasStationPosition(const LUMO_STA_S& station) { return LUMO_norm(station.pos, 3) > 0; }

// Latitude and longitude in degrees and the height, 0 each without a station position.
void stationLlh(const LUMO_STA_S& station, double llh[3]) {
  llh[0] = llh[1] = llh[2] = 0;
  if (!hasStationPosition(station)) return;
  LUMO_ecef2pos(station.pos, llh);
  llh[0] = qRadiansToDegrees(llh[0]);
  llh[1] = qRadiansToDegrees(llh[1]);
}

QString stationLlhText(const LUMO_STA_S& station) {
  double llh[3];
  stationLlh(station, llh);
  return QStringLiteral("%1,%2,%3").arg(fixed(llh[0], kDegreeDecimals), fixed(llh[1], kDegreeDecimals),
                                        fixed(llh[2], kMetreDecimals));
}

// The distance in km from the station to the GGA position; "-" while the station's position is unknown.
QString baselineText(const LUMO_STA_S& station, const GgaPosition& position) {
  if (!hasStationPosition(station)) return QStringLiteral("-");
  const double geodetic[3] = {qDegreesToRadians(position.latitude), qDegreesToRadians(position.longitude),
                              position.height};
  double ecef[3];
  LUMO_pos2ecef(geodetic, ecef);
  const double difference[3] = {ecef[0] - station.pos[0], ecef[1] - station.pos[1], ecef[2] - station.pos[2]};
  return fixed(LUMO_norm(difference, 3) / kMetresPerKm, kBaselineDecimals);
}

}  // namespace

QString msmSignalText(int system, const char* list, SignalForm form) {
  QStringList results;
  for (const QString& entry : QString::fromUtf8(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString result = signalText(system, entry, form);
    if (!results.contains(result)) results.append(result);
  }
  return results.join(QLatin1Char(','));
}

bool parseGgaPosition(const QString& gga, GgaPosition* position) {
  const QStringList fields = gga.split(QLatin1Char(','));
  if (fields.size() < kGgaFields || fields.at(FixQuality).toInt() == 0) return false;
  position->latitude = nmeaDegrees(fields.at(Latitude), fields.at(NorthSouth) == QLatin1String("S"));
  position->longitude = nmeaDegrees(fields.at(Longitude), fields.at(EastWest) == QLatin1String("W"));
  position->height = fieldNumber(fields.at(Altitude));
  return true;
}

QString monitorTimeText(const LUMO_TIME_S& time) {
  if (time.time == 0) return QStringLiteral("-");
  char buffer[LUMO_TIME_STR_SIZE];
  LUMO_time2str(time, buffer, kTimeDecimals);
  return QString::fromLatin1(buffer);
}

QVector<MonitorRow> basicRows(const LUMO_RTCM_S& rtcm, const QString& gga) {
  const LUMO_STA_S& station = rtcm.sta;
  QVector<MonitorRow> rows;
  rows.append({tr("Message Time"), monitorTimeText(rtcm.time)});
  rows.append({tr("Station Pos X/Y/Z (m)"), triple(station.pos, kMetreDecimals)});
  rows.append({tr("Station Lat/Lon/Height (deg,m)"), stationLlhText(station)});
  GgaPosition position;
  if (parseGgaPosition(gga, &position)) rows.append({tr("Baseline Distance(km)"), baselineText(station, position)});
  for (int i = 0; i < LUMO_MSM_SYSTEMS; ++i) {
    rows.append({tr(kMsmSystems[i].signalTitle), msmSignalText(kMsmSystems[i].flag, rtcm.msmtype[i], SignalForm::Labels)});
  }
  for (int i = 0; i < LUMO_MSM_SYSTEMS; ++i) {
    rows.append({tr(kMsmSystems[i].codeTitle), msmSignalText(kMsmSystems[i].flag, rtcm.msmtype[i], SignalForm::Codes)});
  }
  rows.append({tr("Station ID"), QString::number(rtcm.staid)});
  rows.append({tr("Station Health"), QString::number(rtcm.stah)});
  rows.append({tr("Sequence No"), QString::number(rtcm.seqno)});
  rows.append({tr("ITRF Realization Year"), QString::number(station.itrf)});
  rows.append({tr("Antenna Delta Type"), station.deltype != 0 ? tr("X/Y/Z") : tr("E/N/U")});
  rows.append({tr("Antenna Delta (m)"), triple(station.del, kMetreDecimals)});
  rows.append({tr("Antenna Height (m)"), fixed(station.hgt, kMetreDecimals)});
  rows.append({tr("Antenna Descriptor"), text(station.antdes)});
  rows.append({tr("Antenna Setup Id"), QString::number(station.antsetup)});
  rows.append({tr("Antenna Serial No"), text(station.antsno)});
  rows.append({tr("Receiver Type Descriptor"), text(station.rectype)});
  rows.append({tr("Receiver Firmware Version"), text(station.recver)});
  rows.append({tr("Receiver Serial No"), text(station.recsno)});
  rows.append({tr("RTCM Special Message"), text(rtcm.msg)});
  rows.append({tr("Last Message"), text(rtcm.msgtype)});
  return rows;
}

QStringList obsHeader() {
  QStringList header{tr("Trcv (GPST)"), tr("SAT"), tr("RCV")};
  const char* const perSlot[] = {QT_TRANSLATE_NOOP("Monitor_Dialog", "C%1"),
                                 QT_TRANSLATE_NOOP("Monitor_Dialog", "P%1 (m)"),
                                 QT_TRANSLATE_NOOP("Monitor_Dialog", "L%1 (cycle)"),
                                 QT_TRANSLATE_NOOP("Monitor_Dialog", "D%1 (Hz)"),
                                 QT_TRANSLATE_NOOP("Monitor_Dialog", "S%1")};
  for (const char* title : perSlot) {
    for (int slot = 1; slot <= kShownSlots; ++slot) header.append(tr(title).arg(slot));
  }
  for (int slot = 0; slot < kShownSlots; ++slot) header.append(QStringLiteral("I"));
  return header;
}

QStringList obsRow(const LUMO_OBS_DATA_S& obs) {
  char time[LUMO_TIME_STR_SIZE];
  LUMO_time2str(obs.time, time, kTimeDecimals);
  char satellite[LUMO_SATID_SIZE];
  LUMO_satno2id(obs.sat, satellite);
  QStringList row{QString::fromLatin1(time), QString::fromLatin1(satellite), QString::number(obs.rcv)};
  for (int slot = 0; slot < kShownSlots; ++slot) {
    const char* code = LUMO_code2obs(obs.code[slot]);
    row.append(*code != '\0' ? tr("L%1").arg(QLatin1String(code)) : QString());
  }
  for (int slot = 0; slot < kShownSlots; ++slot) row.append(fixed(obs.P[slot], kMetreDecimals));
  for (int slot = 0; slot < kShownSlots; ++slot) row.append(fixed(obs.L[slot], kMetreDecimals));
  for (int slot = 0; slot < kShownSlots; ++slot) row.append(fixed(obs.D[slot], kMetreDecimals));
  for (int slot = 0; slot < kShownSlots; ++slot) row.append(fixed(obs.SNR[slot] * kSnrUnit, kSnrDecimals));
  for (int slot = 0; slot < kShownSlots; ++slot) row.append(QString::number(obs.LLI[slot]));
  return row;
}

QByteArray stationRow(const LUMO_RTCM_S& rtcm) {
  double llh[3];
  stationLlh(rtcm.sta, llh);
  return (monitorTimeText(rtcm.time) + QLatin1Char(',') + QString::number(rtcm.staid) + QLatin1Char(',') +
          QString::number(rtcm.stah) + QLatin1Char(',') + fixed(llh[0], kDegreeDecimals) + QLatin1Char(',') +
          fixed(llh[1], kDegreeDecimals) + QLatin1Char(',') + fixed(llh[2], kMetreDecimals) +
          QStringLiteral(",\r\n"))
      .toLocal8Bit();
}
