// The PRVL sentences of the configuration window's buttons, from the values their pages show to the exact text
// sent, checksum included, and the label logged before it.
#include <gtest/gtest.h>

#include "configuration_all.h"
#include "prvl_commands.h"

namespace {

const QString kOtherTitle = QStringLiteral("configuration:HX8T(AA)");
const QString kFixedIntervalTitle = QStringLiteral("configuration:HX4T(00)");
const std::array<QString, kGeofenceCoordinates> kCorners{"31.1", "121.2", "31.3", "121.4",
                                                          "31.5", "121.6", "31.7", "121.8"};
const std::array<QString, kGeofenceCoordinates> kCircle{"31.1", "121.2", "50", "9", "9", "9", "9", "9"};

const struct {
  const char* name;
  PrvlCommand command;
  const char* sent;
  const char* label;
} kPrvlCommands[] = {
    {"cold start", fixedCommand(kColdStart), "$PRVLCOLD*1C", "Cold Start:"},
    {"warm start", fixedCommand(kWarmStart), "$PRVLWARM*11", "Warm Start:"},
    {"hot start", fixedCommand(kHotStart), "$PRVLHOT*4B", "Hot Start:"},
    {"system reset", fixedCommand(kSystemReset), "$PRVLSRR*4B", "System Reset:"},
    {"save", fixedCommand(kSaveParameters), "$PRVLSAVEPAR*5A", "Saves:"},
    {"restore", fixedCommand(kRestoreParameters), "$PRVLRESTOREPAR*13", ""},
    {"engine start", fixedCommand(kEngineStart), "$PRVLGNSSSTART*51", ""},
    {"engine stop", fixedCommand(kEngineStop), "$PRVLGNSSSTOP*09", ""},
    {"debug on", fixedCommand(kDebugOn), "$PRVLDEBUGON*48", ""},
    {"debug off", fixedCommand(kDebugOff), "$PRVLDEBUGOFF*06", ""},
    {"odometer reset", fixedCommand(kOdometerReset), "$PRVLRESETODO*09",
     "Resets the accumulated distance of the odometer: "},
    {"unique ID", fixedCommand(kUniqueIdQuery), "$PRVLUNIQID*16", ""},
    {"constellation query", fixedCommand(kConstellationQuery), "$PRVLCFGCNST,R*2E", ""},
    {"fix rate query", fixedCommand(kFixRateQuery), "$PRVLCFGFIXRATE,R*71", ""},
    {"decimal places query", fixedCommand(kDecimalPlacesQuery), "$PRVLCFGNMEADP,R*37", ""},
    {"UART query", fixedCommand(kUartQuery), "$PRVLCFGUART,R*36", ""},
    {"SBAS query", fixedCommand(kSbasQuery), "$PRVLCFGSBAS,R*27", ""},
    {"PPS query, always PPS 1", fixedCommand(kPpsQuery), "$PRVLCFGPPS,R,1*6A", "Get PPS function parameters: "},
    {"RTCM query", fixedCommand(kRtcmQuery), "$PRVLCFGRTCM,R*2C", "Get configures RTCM: "},
    {"talker ID query", fixedCommand(kTalkerIdQuery), "$PRVLCFGNMEATID,R*7A", "Get configures the NMEA Talker ID: "},
    {"odometer query", fixedCommand(kOdometerQuery), "$PRVLCFGODO,R*60", "Get configures the odometer feature: "},
    {"antenna query keeps its trailing comma", fixedCommand(kAntennaQuery), "$PRVLCFGANTENNA,R,*57", ""},
    {"main version", versionQuery(0), "$PRVLVERNO*58", "Firmware Mian Version:"},
    {"sub-version", versionQuery(1), "$PRVLVERNO,SUB*30", "Firmware SUB Version:"},
    {"geofence query", geofenceQuery(2), "$PRVLCFGGEOFENCE,R,2*3C", ""},
    {"protocol query", protocolQuery(0, 1), "$PRVLCFGPROT,R,1,2*3E", ""},
    {"message rate query without version", messageRateQuery({0, 0, 1, "GGA", 5, "3"}),
     "$PRVLCFGMSGRATE,R,1,1,GGA*12", ""},
    {"message rate query with version", messageRateQuery({0, 1, 7, "PRVLODO", 5, "3"}),
     "$PRVLCFGMSGRATE,R,1,2,PRVLODO,3*13", ""},
    {"message rate without version", messageRateSetting({0, 0, 1, "GGA", 5, "3"}), "$PRVLCFGMSGRATE,W,1,1,GGA,5*0E",
     ""},
    {"message rate with version", messageRateSetting({0, 1, 7, "PRVLODO", 10, "3"}),
     "$PRVLCFGMSGRATE,W,1,2,PRVLODO,10,3*3B", ""},
    {"RTCM message rate never carries the version", messageRateSetting({0, 0, 15, "RTCM3-1077", 1, "3"}),
     "$PRVLCFGMSGRATE,W,1,1,RTCM3-1077,1*5C", ""},
    {"constellations but NavIC", constellationSetting({true, true, true, true, true, false}),
     "$PRVLCFGCNST,W,1,1,1,1,1,0*2A", ""},
    {"fix rate", fixRateSetting(3), "$PRVLCFGFIXRATE,W,1000*59", ""},
    {"fix rate of no entry", fixRateSetting(-1), "$PRVLCFGFIXRATE,W,*58", ""},
    {"decimal places", decimalPlacesSetting({3, 6, 2, 1, 2, 1}), "$PRVLCFGNMEADP,W,3,6,2,1,2,1*37", ""},
    {"UART half a stop bit, 8 data bits", uartSetting({1, "115200", 1, 0, 0, 0}),
     "$PRVLCFGUART,W,1,115200,8,0,0.5,0*16", ""},
    {"UART last entries", uartSetting({0, "921600", 0, 2, 2, 3}), "$PRVLCFGUART,W,0,921600,7,2,2,3*0B", ""},
    {"protocol NMEA + RTCM3", protocolSetting({0, 1, 0, 2}), "$PRVLCFGPROT,W,1,2,1,5*3F", ""},
    {"SBAS all, in hexadecimal", sbasSetting({true, true, true, true, true, true}), "$PRVLCFGSBAS,W,3F*7B", ""},
    {"SBAS none", sbasSetting({}), "$PRVLCFGSBAS,W,0*3E", ""},
    {"SBAS some", sbasSetting({true, false, true, false, false, true}), "$PRVLCFGSBAS,W,25*09", ""},
    {"PPS disabled carries its index alone", ppsSetting({0, 0, 100, 1, 1, 2, kOtherTitle}), "$PRVLCFGPPS,W,1*6F",
     "Set PPS function parameters: "},
    {"PPS enabled", ppsSetting({0, 1, 100, 1, 1, 2, kOtherTitle}), "$PRVLCFGPPS,W,1,1,100,2,1,2*72",
     "Set PPS function parameters: "},
    {"PPS of the model without interval", ppsSetting({0, 1, 100, 1, 1, 2, kFixedIntervalTitle}),
     "$PRVLCFGPPS,W,1,1,100,2,1,0*70", "Set PPS function parameters: "},
    {"RTCM", rtcmSetting({7, 1, -5, {true, false, true}, {false, true, true}, 2, 30}),
     "$PRVLCFGRTCM,W,7,1,-5,5,6,2,30*29", "Set configures RTCM: "},
    {"talker ID", talkerIdSetting("GN", 1), "$PRVLCFGNMEATID,W,GN,1*47", "Set configures the NMEA Talker ID: "},
    {"odometer", odometerSetting(1, "12.5"), "$PRVLCFGODO,W,1,12.5*4C", "Set configures the odometer feature: "},
    {"geofence circle", geofenceSetting({2, 1, 1, kCircle}), "$PRVLCFGGEOFENCE,W,2,1,0,1,31.1,121.2,50*3F", ""},
    {"geofence quadrangle", geofenceSetting({3, 1, 3, kCorners}),
     "$PRVLCFGGEOFENCE,W,3,1,0,3,31.1,121.2,31.3,121.4,31.5,121.6,31.7,121.8*2E", ""},
    {"antenna", antennaSetting(1, 2), "$PRVLCFGANTENNA,W,1,2*7D", ""},
};

TEST(PrvlCommands, EveryButtonsSentenceAndLabel) {
  for (const auto& row : kPrvlCommands) {
    QByteArray sentence = row.command.sentence;
    configurationAll::appendChecksum(sentence);
    EXPECT_EQ(sentence, row.sent) << row.name;
    EXPECT_EQ(row.command.label, row.label) << row.name;
  }
}

TEST(PrvlCommands, ChecksumsAreTwoUpperCaseDigitsOfEverythingAfterTheFirstCharacter) {
  const struct {
    QByteArray sentence;
    quint8 sum;
    const char* text;
  } kCases[] = {{"$", 0x00, "$*00"}, {"$PRVLCOLD", 0x1C, "$PRVLCOLD*1C"}, {"$\x0A", 0x0A, "$\x0A*0A"},
                {"$\xC3\xA9", 0x6A, "$\xC3\xA9*6A"}, {"$\xFF", 0xFF, "$\xFF*FF"}};
  for (const auto& row : kCases) {
    QByteArray bytes = row.sentence;
    EXPECT_EQ(configurationAll::appendChecksum(bytes), row.sum) << row.text;
    EXPECT_EQ(bytes, row.text);
    QString line = QString::fromLatin1(row.sentence);
    EXPECT_EQ(configurationAll::appendChecksumLine(line), row.sum) << row.text;
    EXPECT_EQ(line, QString::fromLatin1(row.text) + "\r\n");
  }
}

TEST(PrvlCommands, FletcherChecksumOfAnRbxFrame) {
  QByteArray syncOnly("\x44\x56", 2);
  EXPECT_EQ(configurationAll::appendFletcher(syncOnly), " 00 00");
  EXPECT_EQ(syncOnly, QByteArray("\x44\x56\x00\x00", 4));
  // Both sums wrap at 256.
  QByteArray frame = QByteArray("\x44\x56", 2) + QByteArray(3, '\xF0');
  EXPECT_EQ(configurationAll::appendFletcher(frame), " D0 A0");
  EXPECT_EQ(frame.right(2), QByteArray("\xD0\xA0", 2));
}

}  // namespace
