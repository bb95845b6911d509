#include "prvl_commands.h"

#include <QByteArrayList>

namespace {

// The text of the entry `entry` of a list of values, empty for an index outside it.
template <typename T, std::size_t N>
QByteArray valueOfEntry(const std::array<T, N>& values, int entry) {
  if (entry < 0 || entry >= static_cast<int>(N)) return {};
  return QByteArray::number(values[static_cast<std::size_t>(entry)]);
}

QByteArray number(int value) { return QByteArray::number(value); }
QByteArray flag(bool on) { return on ? "1" : "0"; }

template <std::size_t N>
int mask(const std::array<bool, N>& bits) {
  int value = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (bits[i]) value |= 1 << i;
  }
  return value;
}

// A query with arguments or a setting: the start ends with its comma, the fields follow comma-separated.
PrvlCommand withFields(const char* start, const QByteArrayList& fields, const char* label = "") {
  return {QByteArray(start) + fields.join(','), QString::fromLatin1(label)};
}

bool carriesVersion(int nameEntry) { return nameEntry >= kFirstVersionedMessage && nameEntry <= kLastVersionedMessage; }

QByteArrayList messageRateFields(const MessageRateValues& values, bool withRate) {
  QByteArrayList fields{number(values.portTypeEntry + 1), number(values.portIdEntry + 1), values.name.toUtf8()};
  if (withRate) fields << number(values.rate);
  if (carriesVersion(values.nameEntry)) fields << values.version.toUtf8();
  return fields;
}

}  // namespace

PrvlCommand fixedCommand(const FixedPrvl& command) {
  return {QByteArray(command.sentence), QString::fromLatin1(command.label)};
}

PrvlCommand versionQuery(int versionTypeEntry) {
  constexpr int kSubVersionEntry = 1;
  if (versionTypeEntry == kSubVersionEntry) return {"$PRVLVERNO,SUB", QStringLiteral("Firmware SUB Version:")};
  return {"$PRVLVERNO", QStringLiteral("Firmware Mian Version:")};
}

PrvlCommand geofenceQuery(int index) { return withFields("$PRVLCFGGEOFENCE,R,", {number(index)}); }

PrvlCommand protocolQuery(int portTypeEntry, int portIdEntry) {
  return withFields("$PRVLCFGPROT,R,", {number(portTypeEntry + 1), number(portIdEntry + 1)});
}

PrvlCommand messageRateQuery(const MessageRateValues& values) {
  return withFields("$PRVLCFGMSGRATE,R,", messageRateFields(values, false));
}

PrvlCommand messageRateSetting(const MessageRateValues& values) {
  return withFields("$PRVLCFGMSGRATE,W,", messageRateFields(values, true));
}

PrvlCommand constellationSetting(const std::array<bool, kConstellations>& enabled) {
  QByteArrayList fields;
  for (bool on : enabled) fields << flag(on);
  return withFields("$PRVLCFGCNST,W,", fields);
}

PrvlCommand fixRateSetting(int intervalEntry) {
  return withFields("$PRVLCFGFIXRATE,W,", {valueOfEntry(kFixIntervalsMs, intervalEntry)});
}

PrvlCommand decimalPlacesSetting(const std::array<int, kDecimalPlaceFields>& places) {
  QByteArrayList fields;
  for (int value : places) fields << number(value);
  return withFields("$PRVLCFGNMEADP,W,", fields);
}

PrvlCommand uartSetting(const UartValues& values) {
  const bool knownStopBits = values.stopBitsEntry >= 0 && values.stopBitsEntry < int(kUartStopBitTexts.size());
  return withFields("$PRVLCFGUART,W,",
                    {number(values.indexEntry), values.baudRate.toUtf8(),
                     number(values.dataBitsEntry + kUartDataBitsOfFirstEntry), number(values.parityEntry),
                     knownStopBits ? QByteArray(kUartStopBitTexts[std::size_t(values.stopBitsEntry)]) : QByteArray(),
                     number(values.flowControlEntry)});
}

PrvlCommand protocolSetting(const ProtocolValues& values) {
  return withFields("$PRVLCFGPROT,W,",
                    {number(values.portTypeEntry + 1), number(values.portIdEntry + 1), number(values.inputEntry + 1),
                     valueOfEntry(kOutputProtocols, values.outputEntry)});
}

PrvlCommand sbasSetting(const std::array<bool, kSbasSystems>& enabled) {
  return withFields("$PRVLCFGSBAS,W,", {QByteArray::number(mask(enabled), 16).toUpper()});
}

PrvlCommand ppsSetting(const PpsValues& values) {
  QByteArrayList fields{number(values.indexEntry + 1)};
  // A disabled output carries nothing but its index.
  if (values.enableEntry != 0) {
    fields << number(values.enableEntry) << number(values.durationMs) << number(values.modeEntry + 1)
           << number(values.polarityEntry)
           << (values.windowTitle == QLatin1String(kFixedPpsIntervalTitle) ? QByteArray("0")
                                                                           : number(values.intervalEntry));
  }
  return withFields("$PRVLCFGPPS,W,", fields, "Set PPS function parameters: ");
}

PrvlCommand rtcmSetting(const RtcmValues& values) {
  return withFields("$PRVLCFGRTCM,W,",
                    {number(values.msmType), number(values.msmModeEntry), number(values.elevationThreshold),
                     number(mask(values.measurementFlags)), number(mask(values.measurementConfig)),
                     number(values.ephemerisModeEntry), number(values.ephemerisInterval)},
                    "Set configures RTCM: ");
}

PrvlCommand talkerIdSetting(const QString& mainTalkerId, int gsvTalkerEntry) {
  return withFields("$PRVLCFGNMEATID,W,", {mainTalkerId.toUtf8(), number(gsvTalkerEntry)},
                    "Set configures the NMEA Talker ID: ");
}

PrvlCommand odometerSetting(int stateEntry, const QString& initialDistance) {
  return withFields("$PRVLCFGODO,W,", {number(stateEntry), initialDistance.toUtf8()},
                    "Set configures the odometer feature: ");
}

PrvlCommand geofenceSetting(const GeofenceValues& values) {
  constexpr const char* kReserved = "0";
  QByteArrayList fields{number(values.index), number(values.statusEntry), kReserved, number(values.shapeEntry)};
  const int coordinates = values.shapeEntry >= kFirstPolygonShape ? kGeofenceCoordinates : kCircleCoordinates;
  for (int i = 0; i < coordinates; ++i) fields << values.coordinates[std::size_t(i)].toUtf8();
  return withFields("$PRVLCFGGEOFENCE,W,", fields);
}

PrvlCommand antennaSetting(int powerEntry, int modeEntry) {
  return withFields("$PRVLCFGANTENNA,W,", {number(powerEntry), number(modeEntry)});
}
