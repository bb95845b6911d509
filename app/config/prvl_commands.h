// The PRVL sentences of the configuration window's pages, built from the values the page shows: one builder
// per button, each a pure function of those values. A builder gives the sentence up to its checksum and the
// label that goes before it in the window's log.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

struct PrvlCommand {
  QByteArray sentence;  // "$", the name and the fields, without "*" and the checksum
  QString label;        // may be empty
};

// The values behind the entries of the pages' lists, by entry index.
constexpr std::array<int, 4> kFixIntervalsMs{100, 200, 500, 1000};
constexpr std::array<int, 4> kUartBaudRates{115200, 230400, 460800, 921600};
constexpr std::array<double, 3> kUartStopBits{0.5, 1, 2};
constexpr std::array<const char*, 3> kUartStopBitTexts{"0.5", "1", "2"};
constexpr std::array<int, 3> kOutputProtocols{1, 4, 5};  // NMEA, RTCM3, NMEA + RTCM3
constexpr int kUartDataBitsOfFirstEntry = 7;
// Message names from this entry to the last PRVL one carry a message version.
constexpr int kFirstVersionedMessage = 6;
constexpr int kLastVersionedMessage = 13;
// The PPS set of this window title ends with "0" in place of the interval.
constexpr const char* kFixedPpsIntervalTitle = "configuration:HX4T(00)";
// Geofence shapes from this one on are polygons of four corner points; the others are circles.
constexpr int kFirstPolygonShape = 2;
constexpr int kConstellations = 6;
constexpr int kSbasSystems = 6;
constexpr int kDecimalPlaceFields = 6;
constexpr int kRtcmMeasurementBits = 3;
constexpr int kGeofenceCoordinates = 8;  // Lat0, Lon0, Lat1 (or radius), Lon1, Lat2, Lon2, Lat3, Lon3
constexpr int kCircleCoordinates = 3;

// Commands without fields.
struct FixedPrvl {
  const char* sentence;
  const char* label;
};
constexpr FixedPrvl kColdStart{"$PRVLCOLD", "Cold Start:"};
constexpr FixedPrvl kWarmStart{"$PRVLWARM", "Warm Start:"};
constexpr FixedPrvl kHotStart{"$PRVLHOT", "Hot Start:"};
constexpr FixedPrvl kSystemReset{"$PRVLSRR", "System Reset:"};
constexpr FixedPrvl kSaveParameters{"$PRVLSAVEPAR", "Saves:"};
constexpr FixedPrvl kRestoreParameters{"$PRVLRESTOREPAR", ""};
constexpr FixedPrvl kEngineStart{"$PRVLGNSSSTART", ""};
constexpr FixedPrvl kEngineStop{"$PRVLGNSSSTOP", ""};
constexpr FixedPrvl kDebugOn{"$PRVLDEBUGON", ""};
constexpr FixedPrvl kDebugOff{"$PRVLDEBUGOFF", ""};
constexpr FixedPrvl kOdometerReset{"$PRVLRESETODO", "Resets the accumulated distance of the odometer: "};
constexpr FixedPrvl kUniqueIdQuery{"$PRVLUNIQID", ""};
constexpr FixedPrvl kConstellationQuery{"$PRVLCFGCNST,R", ""};
constexpr FixedPrvl kFixRateQuery{"$PRVLCFGFIXRATE,R", ""};
constexpr FixedPrvl kDecimalPlacesQuery{"$PRVLCFGNMEADP,R", ""};
constexpr FixedPrvl kUartQuery{"$PRVLCFGUART,R", ""};
constexpr FixedPrvl kSbasQuery{"$PRVLCFGSBAS,R", ""};
constexpr FixedPrvl kPpsQuery{"$PRVLCFGPPS,R,1", "Get PPS function parameters: "};
constexpr FixedPrvl kRtcmQuery{"$PRVLCFGRTCM,R", "Get configures RTCM: "};
constexpr FixedPrvl kTalkerIdQuery{"$PRVLCFGNMEATID,R", "Get configures the NMEA Talker ID: "};
constexpr FixedPrvl kOdometerQuery{"$PRVLCFGODO,R", "Get configures the odometer feature: "};
constexpr FixedPrvl kAntennaQuery{"$PRVLCFGANTENNA,R,", ""};

PrvlCommand fixedCommand(const FixedPrvl& command);

// Entries count from 0 as the page's lists do.
PrvlCommand versionQuery(int versionTypeEntry);
PrvlCommand geofenceQuery(int index);
PrvlCommand protocolQuery(int portTypeEntry, int portIdEntry);

struct MessageRateValues {
  int portTypeEntry;
  int portIdEntry;
  int nameEntry;
  QString name;
  int rate;  // the setting only
  QString version;
};
PrvlCommand messageRateQuery(const MessageRateValues& values);
PrvlCommand messageRateSetting(const MessageRateValues& values);

PrvlCommand constellationSetting(const std::array<bool, kConstellations>& enabled);
PrvlCommand fixRateSetting(int intervalEntry);
PrvlCommand decimalPlacesSetting(const std::array<int, kDecimalPlaceFields>& places);

struct UartValues {
  int indexEntry;
  QString baudRate;
  int dataBitsEntry;
  int parityEntry;
  int stopBitsEntry;
  int flowControlEntry;
};
PrvlCommand uartSetting(const UartValues& values);

struct ProtocolValues {
  int portTypeEntry;
  int portIdEntry;
  int inputEntry;
  int outputEntry;
};
PrvlCommand protocolSetting(const ProtocolValues& values);

PrvlCommand sbasSetting(const std::array<bool, kSbasSystems>& enabled);

struct PpsValues {
  int indexEntry;
  int enableEntry;
  int durationMs;
  int modeEntry;
  int polarityEntry;
  int intervalEntry;
  QString windowTitle;
};
PrvlCommand ppsSetting(const PpsValues& values);

struct RtcmValues {
  int msmType;
  int msmModeEntry;
  int elevationThreshold;
  std::array<bool, kRtcmMeasurementBits> measurementFlags;   // PR, Doppler, carrier phase
  std::array<bool, kRtcmMeasurementBits> measurementConfig;  // sign of Doppler, smoothed PR, clock
  int ephemerisModeEntry;
  int ephemerisInterval;
};
PrvlCommand rtcmSetting(const RtcmValues& values);

PrvlCommand talkerIdSetting(const QString& mainTalkerId, int gsvTalkerEntry);
PrvlCommand odometerSetting(int stateEntry, const QString& initialDistance);

struct GeofenceValues {
  int index;
  int statusEntry;
  int shapeEntry;
  std::array<QString, kGeofenceCoordinates> coordinates;
};
PrvlCommand geofenceSetting(const GeofenceValues& values);

PrvlCommand antennaSetting(int powerEntry, int modeEntry);

// The index of `value` in `values`, -1 when it is none of them.
template <typename T, std::size_t N>
int entryOf(const std::array<T, N>& values, T value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return -1;
}
