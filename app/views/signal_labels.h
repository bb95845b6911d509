// Band and signal texts of the signal keys of the satellite tables. The RTCM tables hold one row per MSM
// signal id (row i for id i + 1): band, attribute and a display label, or, for an id without a name, its
// number twice. The NMEA tables hold one row per NMEA 4.11 signal id: band and signal. The row's size says
// whether a label exists. Filled before main runs and never changed.
#pragma once

#include <QString>
#include <QVector>

using SignalLabelRow = QVector<QString>;
using SignalLabelTable = QVector<SignalLabelRow>;

constexpr int kRtcmMsmSignalRows = 32;
constexpr int kNmeaSignalRows = 16;
// The entry of a row that holds the display label (RTCM tables only).
constexpr int kSignalLabelEntry = 2;

extern const SignalLabelTable rtcmMsmSignalsBds;
extern const SignalLabelTable rtcmMsmSignalsGalileo;
extern const SignalLabelTable rtcmMsmSignalsGlonass;
extern const SignalLabelTable rtcmMsmSignalsGps;
extern const SignalLabelTable rtcmMsmSignalsNavic;
extern const SignalLabelTable rtcmMsmSignalsQzss;
extern const SignalLabelTable rtcmMsmSignalsSbas;

extern const SignalLabelTable nmeaSignalsGalileo;
extern const SignalLabelTable nmeaSignalsBds;
extern const SignalLabelTable nmeaSignalsNavic;
extern const SignalLabelTable nmeaSignalsGlonass;
extern const SignalLabelTable nmeaSignalsGps;
extern const SignalLabelTable nmeaSignalsQzss;

// The RTCM MSM table of a system flag (1, 2, 4, 8, 16, 32, 64); null for any other value.
const SignalLabelTable* rtcmMsmSignalTable(int system);
// The NMEA table of a system flag; SBAS satellites read the GPS table. Null for any other value.
const SignalLabelTable* nmeaSignalTable(int system);
// The display label of an observation code of a system's MSM messages: the label of its row, or
// "<MSM signal id>(Unknow)" when the row has none (also for a code or system without a row).
QString msmSignalLabel(int system, int observationCode);
