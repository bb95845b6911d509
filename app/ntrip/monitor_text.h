// The texts the RTCM monitor shows of its decoder: the signals each system's MSM messages carry, the station's
// parameters, the distance to the position the client uploads, the observations, and the station file's row.
// Numbers are written in fixed notation with '.', whatever the user's locale.
#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "lumo_rtk_records.h"

enum class SignalForm { Labels, Codes };

// The MSM signal list of one system (entries "L1C" or "(5)" separated by ',') as labels ("L1C/A") or as
// codes with their MSM signal id ("L1C(2)"); repeats dropped, joined by ','.
QString msmSignalText(int system, const char* list, SignalForm form);

struct GgaPosition {
  double latitude = 0;   // degrees
  double longitude = 0;  // degrees
  double height = 0;     // above mean sea level, m
};

// The position of a GGA sentence; false when it has fewer than 10 fields or no fix.
bool parseGgaPosition(const QString& gga, GgaPosition* position);

// A decoder time with 3 decimals, "-" while its whole seconds are 0.
QString monitorTimeText(const LUMO_TIME_S& time);

using MonitorRow = QPair<QString, QString>;  // title, value

// The rows of the Basic Data view; the baseline row only when the GGA text yields a position.
QVector<MonitorRow> basicRows(const LUMO_RTCM_S& rtcm, const QString& gga);

constexpr int kObsColumns = 21;
QStringList obsHeader();
// The first three signal slots of one observation record.
QStringList obsRow(const LUMO_OBS_DATA_S& obs);

// One row of the crawler's station file: time, station id, health, latitude, longitude, height, CR LF.
QByteArray stationRow(const LUMO_RTCM_S& rtcm);
