// Parsed frames through the real main window: one packet row per frame with its protocol and type, the
// replies the window forwards, the module's texts in the status bar, the GPS week and the last GGA.
#include <QMdiSubWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <cstring>
#include <map>
#include <string>

#include "deviation_figures.h"
#include "deviation_form.h"
#include "dispatch_fixture.h"
#include "e2e_frames.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtk_geometry.h"
#include "lumo_rtk_signals.h"
#include "lumo_rtk_time.h"
#include "nmea_sentence.hpp"
#include "packet_rows.h"
#include "rbx_frames.hpp"
#include "rtcm3_999_frames.hpp"
#include "screens.h"
#include "rtcm_decoder_fixture.hpp"
#include "sim_receiver.h"
#include "sim_static_rtcm.h"

namespace {

using namespace dv::test;
using rtcm3_test::FrameBuilder;

// ---- The test's own reading of a recording: checksummed sentences and CRC-checked RTCM 3 frames.

constexpr uint32_t kCrc24QPolynomial = 0x1864CFB;

uint32_t crc24q(const uint8_t* data, int size) {
  uint32_t crc = 0;
  for (int i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(data[i]) << 16;
    for (int bit = 0; bit < 8; ++bit) {
      crc <<= 1;
      if (crc & 0x1000000) crc ^= kCrc24QPolynomial;
    }
  }
  return crc & 0xFFFFFF;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The protocol and type a sentence's row should carry.
QString sentenceKind(const QByteArray& sentence) {
  const QByteArray name = sentence.left(sentence.indexOf(','));
  if (sentence.startsWith("$PRVL")) return "PRVL/" + QString::fromLatin1(name.mid(5));
  if (sentence.startsWith("$PSTM")) return "NMEA/" + QString::fromLatin1(name.mid(5));
  return "NMEA/" + QString::fromLatin1(sentence.mid(3, 3));
}

// A frame found in a recording: where its last byte is and the kind of row it should make.
struct FoundFrame {
  int end;
  QString kind;
};

void findSentences(const QByteArray& bytes, std::vector<FoundFrame>& found) {
  for (int start = bytes.indexOf('$'); start >= 0; start = bytes.indexOf('$', start + 1)) {
    uint8_t sum = 0;
    int at = start + 1;
    while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] < 0x7F && bytes[at] != '*' && bytes[at] != '$') {
      sum ^= static_cast<uint8_t>(bytes[at++]);
    }
    if (at + 2 >= bytes.size() || bytes[at] != '*' || !isHexDigit(bytes[at + 1]) || !isHexDigit(bytes[at + 2])) {
      continue;
    }
    if (bytes.mid(at + 1, 2).toInt(nullptr, 16) != sum) continue;
    found.push_back({at + 2, sentenceKind(bytes.mid(start, at - start))});
  }
}

void findRtcmFrames(const QByteArray& bytes, std::vector<FoundFrame>& found) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  for (int at = 0; at + 6 <= bytes.size();) {
    const int length = (data[at + 1] & 0x03) << 8 | data[at + 2];
    const int end = at + length + 6;
    if (data[at] != 0xD3 || (data[at + 1] & 0xFC) != 0 || end > bytes.size() ||
        crc24q(data + at, length + 3) != (uint32_t(data[end - 3]) << 16 | data[end - 2] << 8 | data[end - 1])) {
      ++at;
      continue;
    }
    const int number = data[at + 3] << 4 | data[at + 4] >> 4;
    found.push_back({end - 1, "RTCM3/" + (number == 999 ? rtcm999SubtypeName(data[at + 5]) : QString::number(number))});
    at = end;
  }
}

// The rows the frames of a recording should make, in order: the front ends are fed byte by byte, so a frame's
// row comes where its last byte is.
QStringList framesIn(const QByteArray& bytes) {
  std::vector<FoundFrame> found;
  findSentences(bytes, found);
  findRtcmFrames(bytes, found);
  std::stable_sort(found.begin(), found.end(), [](const FoundFrame& a, const FoundFrame& b) { return a.end < b.end; });
  QStringList kinds;
  for (const FoundFrame& frame : found) kinds << frame.kind;
  return kinds;
}

QByteArray recording(const char* name) { return SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR) + name); }

// ---- Frames built by the test.

// A message laid out by its field table, every field 0 but those named.
#define DRAVO_PUT_FIELD(TYPE, name, bits, kind, scale, rule) \
  frame.put(bits, values.count(#name) != 0 ? values.at(#name) : 0);
std::vector<uint8_t> ephemeris(uint32_t number, const std::map<std::string, uint64_t>& values) {
  FrameBuilder frame(number);
  if (number == 1019) {
    LUMO_RTCM3_1019_FIELDS(DRAVO_PUT_FIELD)
  } else if (number == 1042) {
    LUMO_RTCM3_1042_FIELDS(DRAVO_PUT_FIELD)
  } else {
    LUMO_RTCM3_1044_FIELDS(DRAVO_PUT_FIELD)
  }
  return frame.frame();
}

// An EPVT message with the raw values named.
std::vector<uint8_t> epvtFrame(const std::map<std::string, uint64_t>& values) {
  FrameBuilder frame = rtcm3_999_test::sub_type(LUMO_RTCM3_999_EPVT);
  LUMO_RTCM3_999_EPVT_FIELDS(DRAVO_PUT_FIELD)
  return frame.frame();
}
#undef DRAVO_PUT_FIELD

// Raw two's complement of a signed field.
uint64_t raw(int64_t value) { return static_cast<uint64_t>(value); }

std::string sentence(const std::string& body) { return nmea_sentence(body) + "\r\n"; }

// A station message 1005 of zeros: 140 bits after its number.
std::vector<uint8_t> stationFrame() {
  FrameBuilder frame(1005);
  for (int bits : {32, 32, 32, 32, 12}) frame.put(bits, 0);
  return frame.frame();
}

TEST_F(DispatchTest, EveryFrameOfTheCapturesBecomesOneRow) {
  const char* captures[] = {"/gpsd/ublox-zed-f9p-nmea.log", "/gpsd/nmea-rtk.log", "/gpsd/ublox-zed-f9t-rtcm3.log",
                            "/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", "/pyrtcm/pygpsdata-MIXED-RTCM3.log",
                            "/pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log"};
  std::map<std::string, QStringList> shown;
  for (const char* capture : captures) {
    openWindow({});
    const QByteArray bytes = recording(capture);
    ASSERT_FALSE(bytes.isEmpty()) << capture;
    const QStringList expected = framesIn(bytes);
    play(bytes);
    // However slowly a busy machine fills the table: whole and in order.
    EXPECT_TRUE(tableReaches(expected.size())) << capture << ": " << table()->rowCount() << " of " << expected.size();
    shown[capture] = rowKinds();
    EXPECT_EQ(shown[capture], expected) << capture;
  }
  // The damaged frame is the only difference.
  EXPECT_EQ(shown["/pyrtcm/pygpsdata-MIXED-RTCM3.log"].size() - shown["/pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log"].size(),
            1);
}

TEST_F(DispatchTest, ModuleRepliesShowInTheStatusBarAndTheirRows) {
  play(sentence("PRVLVERNO,V1.2.3,2025-01-01,12:00:00"));
  EXPECT_TRUE(waitUntil([&] { return fw() == "FW:V1.2.3 2025-01-01 12:00:00"; })) << fw().toStdString();
  play(sentence("PRVLVERNO,SUB,S7"));
  EXPECT_TRUE(waitUntil([&] { return sub() == "SUB:S7"; })) << sub().toStdString();
  play(sentence("PRVLVERNO,ERROR,3"));
  EXPECT_TRUE(waitUntil([&] { return sub() == "-"; }));
  EXPECT_EQ(fw(), "FW:V1.2.3 2025-01-01 12:00:00");
  // A version reply of type 2 is a sub-version; an error reply changes nothing.
  play(sentence("PRVLVER,2,NAME,V9,D,T"));
  EXPECT_TRUE(waitUntil([&] { return sub() == "SUB:V9 D T"; })) << sub().toStdString();
  play(sentence("PRVLVER,ERROR,1") + sentence("PRVLEGMR,W,SN<b>42</b>"));
  EXPECT_TRUE(waitUntil([&] { return sn() == "SN:SN<b>42</b>"; })) << sn().toStdString();
  EXPECT_EQ(sub(), "SUB:V9 D T");
  EXPECT_EQ(fw(), "FW:V1.2.3 2025-01-01 12:00:00");

  // The RCC page that carries the firmware text: four characters per word from the lowest byte up.
  LUMO_RTCM3_MSG_999_RCC_T rcc{};
  rcc.cfg_page_num.value = 63;
  rcc.cfg_page_msk.value = 0x0003;
  rcc.cfg_word[0].value = 'V' | '1' << 8 | '.' << 16 | '0' << 24;
  rcc.cfg_word[1].value = 'A';
  std::vector<uint8_t> frame(LUMO_RTCM3_FRAME_CAPACITY);
  ASSERT_EQ(LUMO_Package_RTCM3_RCC(&rcc, frame.data()), LUMO_OK);
  frame.resize(static_cast<std::size_t>(((frame[1] & 0x03) << 8 | frame[2]) + 6));
  QSignalSpy rccReplies(window.get(), &MainWindow::signalsRTCMRCC);
  play(frame);
  EXPECT_TRUE(waitUntil([&] { return fw() == QString("FW:V1.0A") + QString(3, QChar(0)); })) << fw().toStdString();
  // The status-bar text and the reply are handed to the GUI thread apart: wait for the reply too.
  EXPECT_TRUE(waitUntil([&] { return rccReplies.count() == 1; })) << rccReplies.count();

  // The module's binary version reply.
  const std::string version = "ROM 2.0" + std::string("2025-03-07") + "09:05:03";
  play(rbx_frame(0x06, 0x01, Bytes(version.begin(), version.end())));
  EXPECT_TRUE(waitUntil([&] { return fw() == "FW:ROM 2.0 2025-03-07 09:05:03"; })) << fw().toStdString();

  // Sub-types with and without a name, a dead-reckoning sentence, and a frame wrapped in E2E by module 97.
  play(rtcm3_999_test::sub_type(3).frame());
  play(rtcm3_999_test::sub_type(64).put(8, 0).frame());
  play(sentence("PSTMDRCAL,1,1,1,1,1,1,1,A"));
  // The framing follows the module as the parser reaches each byte.
  ASSERT_TRUE(tableReaches(11));
  dv_global::instance()->setCurrnetModule(dv::module_HX8T_AB);
  play(e2eFrame(stationFrame(), 1));
  EXPECT_TRUE(tableReaches(13));
  dv_global::instance()->setCurrnetModule(dv::module_None);
  EXPECT_EQ(rowKinds().join(' '), QStringList({"PRVL/VERNO", "PRVL/VERNO", "PRVL/VERNO", "PRVL/VER", "PRVL/VER",
                                     "PRVL/EGMR", "RTCM3/RCC(2)", "RBX/1537", "RTCM3/Unknown(3)", "RTCM3/SENS(64)",
                                     "NMEA/DRCAL", "E2E/E2E", "RTCM3/1005"}).join(' '));
}

TEST_F(DispatchTest, EachReplyReachesItsSignalOnceWithItsRecord) {
  struct Reply {
    const char* name;
    QSignalSpy* spy;
  };
  QSignalSpy verno(window.get(), &MainWindow::signalsPRVLVERNO), uart(window.get(), &MainWindow::signalsPRVLCFGUART),
      prot(window.get(), &MainWindow::signalsPRVLCFGPROT), fixRate(window.get(), &MainWindow::signalsPRVLCFGFIXRATE),
      msgRate(window.get(), &MainWindow::signalsPRVLCFGMSGRATE), sbas(window.get(), &MainWindow::signalsPRVLCFGSBAS),
      cnst(window.get(), &MainWindow::signalsPRVLCFGCNST), uniqid(window.get(), &MainWindow::signalsPRVLUNIQID),
      pps(window.get(), &MainWindow::signalsPRVLCFGPPS), rtcm(window.get(), &MainWindow::signalsPRVLCFGRTCM),
      nmeaDp(window.get(), &MainWindow::signalsPRVLCFGNMEADP), talker(window.get(), &MainWindow::signalsPRVLCFGNMEATID),
      odo(window.get(), &MainWindow::signalsPRVLCFGODO), fence(window.get(), &MainWindow::signalsPRVLCFGGEOFENCE),
      survey(window.get(), &MainWindow::signalsPRVLSVINSTATUS);
  const Reply replies[] = {{"VERNO", &verno},     {"CFGUART", &uart},      {"CFGPROT", &prot},     {"CFGFIXRATE", &fixRate},
                           {"CFGMSGRATE", &msgRate}, {"CFGSBAS", &sbas},   {"CFGCNST", &cnst},     {"UNIQID", &uniqid},
                           {"CFGPPS", &pps},      {"CFGRTCM", &rtcm},      {"CFGNMEADP", &nmeaDp}, {"CFGNMEATID", &talker},
                           {"CFGODO", &odo},      {"CFGGEOFENCE", &fence}, {"SVINSTATUS", &survey}};
  // Replies the window only shows or passes by.
  play(sentence("PRVLCFGANTENNA,R,1,1") + sentence("PRVLEGMR,OK,1") + sentence("PRVLTAR,1,2.5"));
  for (const Reply& reply : replies) play(sentence(std::string("PRVL") + reply.name + ",R,1"));
  ASSERT_TRUE(tableReaches(3 + 15));
  for (const Reply& reply : replies) EXPECT_EQ(reply.spy->count(), 1) << reply.name;

  // The record is the reply's, valid while the signal is handled.
  int baud = 0;
  QObject::connect(window.get(), &MainWindow::signalsPRVLCFGUART,
                   [&baud](LUMO_PRVLCFGUART_SG_T* reply) { baud = reply->baud_rate.value; });
  play(sentence("PRVLCFGUART,R,1,115200,8,0,1,0"));
  EXPECT_TRUE(waitUntil([&] { return baud == 115200; }));
}

TEST_F(DispatchTest, EphemeridesOfHealthySatellitesSetTheGpsWeek) {
  const struct {
    uint32_t number;
    uint64_t week;
    uint64_t health;
    int gpsWeek;
  } cases[] = {{1019, 300, 0, 2348}, {1019, 301, 5, 2348}, {1042, 990, 0, 2346},
               {1044, 302, 0, 2350}, {1044, 303, 1, 2350}, {1042, 991, 1, 2350}};
  int rows = 0;
  for (const auto& c : cases) {
    play(ephemeris(c.number, {{"week", c.week}, {"svh", c.health}}));
    ASSERT_TRUE(rowsDelivered(++rows)) << c.number;  // the week is learnt before the frame's row
    EXPECT_EQ(window->currentGpsWeek(), c.gpsWeek) << c.number << " week " << c.week;
  }
}

TEST_F(DispatchTest, TheLastGgaIsKeptWhole) {
  const std::string longer = sentence("GPGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,");
  const std::string shorter = sentence("GPGGA,092726.00,,,,,0,00,99.99,,,,,,");
  play(longer + shorter);
  EXPECT_TRUE(waitUntil([&] { return std::string(window->latestGgaText()) == shorter; }))
      << window->latestGgaText();
  // A sentence beyond the window's 511 characters is cut there.
  const std::string huge = sentence("GPGGA," + std::string(600, '1'));
  play(huge);
  EXPECT_TRUE(waitUntil([&] { return std::strlen(window->latestGgaText()) == MainWindow::kGgaCapacity - 1; }));
  EXPECT_EQ(std::string(window->latestGgaText()), huge.substr(0, MainWindow::kGgaCapacity - 1));
}

// The satellites of an antenna as text: system, satellite, signal, SNR.
QString satellites(const QVector<sig_satinfo_s>& table) {
  QStringList entries;
  for (const sig_satinfo_s& system : table) {
    for (auto sat = system.sats.cbegin(); sat != system.sats.cend(); ++sat) {
      for (auto sig = sat->sigs.cbegin(); sig != sat->sigs.cend(); ++sig) {
        entries << QStringLiteral("%1:%2:%3=%4").arg(system.sys_id).arg(sat.key()).arg(sig.key()).arg(sig->snr.value);
      }
    }
  }
  return entries.join(' ');
}

nmea_s withSatellites(int antenna, int system, int satellite) {
  nmea_s epoch;
  sig_satinfo_s table;
  table.sys_id = system;
  table.sats[satellite].sigs[1].snr.value = 40;
  epoch.sat_tables[antenna] = {table};
  return epoch;
}

TEST_F(DispatchTest, TheWindowKeepsTheLastEpochReadBackAndTheTableShowsItsFrames) {
  const QByteArray capture = recording("/gpsd/ublox-zed-f9p-nmea.log");
  const QList<nmea_s> epochs = epochsOf(capture);
  ASSERT_FALSE(epochs.isEmpty());
  const QList<nmea_s> read = readBackOf(capture);
  ASSERT_EQ(epochKeys(read), epochKeys(epochs));

  const nmea_s& last = read.last();
  const nmea_s& shown = window->latestEpoch();
  EXPECT_EQ(shown.utc_time, last.utc_time);
  EXPECT_EQ(shown.nmea_date, last.nmea_date);
  for (const auto member : {&nmea_s::latitude, &nmea_s::longitude, &nmea_s::altitude}) {
    EXPECT_TRUE((shown.*member).valid);
    EXPECT_EQ((shown.*member).value, (last.*member).value);
  }
  ASSERT_FALSE(last.sat_tables[0].isEmpty());
  EXPECT_EQ(satellites(shown.sat_tables[0]), satellites(last.sat_tables[0]));
  EXPECT_EQ(satellites(shown.sat_tables[1]), satellites(last.sat_tables[1]));
  EXPECT_EQ(dv_global::instance()->latitude, last.latitude.value);
  EXPECT_EQ(dv_global::instance()->longitude, last.longitude.value);
  EXPECT_EQ(dv_global::instance()->altitude, last.altitude.value);

  // The console's packet page with a row's details open.
  action("actionDavovo")->trigger();
  console()->findChild<QTabWidget*>()->setCurrentIndex(1);
  auto* page = console()->findChild<Table_view_ui*>();
  ASSERT_TRUE(waitUntil([&] { return table()->rowCount() > 0; }));
  console()->parentWidget()->resize(1000, 520);
  page->splitter()->setSizes({560, 440});
  QTableView* rows = page->table();
  rows->scrollToTop();
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(table()->index(4, 1)).center());
  EXPECT_TRUE(page->detailText()->toPlainText().startsWith("Index: 4\n"));
  EXPECT_TRUE(saveScreen(console()->parentWidget(), "protocol-package-f9p"));
}

TEST_F(DispatchTest, AnAntennaWithoutSatellitesShowsThoseOfTheNewestEarlierEpoch) {
  const nmea_s before = window->latestEpoch();
  window->onDatabaseEpochs({});
  EXPECT_EQ(window->latestEpoch().total_epochs, before.total_epochs);

  nmea_s newest = withSatellites(0, 4, 70);
  newest.total_epochs = 3;
  window->onDatabaseEpochs({withSatellites(1, 1, 5), withSatellites(1, 1, 7), newest});
  EXPECT_EQ(window->latestEpoch().total_epochs, 3u);
  EXPECT_EQ(satellites(window->latestEpoch().sat_tables[0]), "4:70:1=40");
  EXPECT_EQ(satellites(window->latestEpoch().sat_tables[1]), "1:7:1=40");
}

TEST_F(DispatchTest, TheRefreshReadsTheProtocolSwitchesOnlyWhileASourceIsCurrent) {
  setting("Parse_NMEA", false);
  window->refresh();
  play(sentence("GPTXT,01"));
  ASSERT_TRUE(rowsDelivered(1));  // no source: the switch read at the start still holds

  dv_global::instance()->setCurrentIO(dv_global::File);
  window->refresh();
  play(sentence("GPTXT,02"));
  play(stationFrame());
  ASSERT_TRUE(rowsDelivered(2));
  EXPECT_TRUE(tableReaches(2));
  EXPECT_EQ(rowKinds(), QStringList({"NMEA/TXT", "RTCM3/1005"}));
}

TEST_F(DispatchTest, EpvtMessagesGiveTheEpochItsFixAndCounters) {
  // Week 2348, Thursday 00:00:00.123; 30 degrees north, 120.5 west, 120.5 m; RTK fixed.
  const std::map<std::string, uint64_t> fixed = {
      {"qlty_ind", 4},          {"wk_num", 2348},          {"tow", 345600123},  {"lat", raw(108000000)},
      {"lon", raw(-433800000)}, {"height", raw(1205)},     {"hdop", 12},        {"age_diff", 16777215}};
  std::map<std::string, uint64_t> floating = fixed;
  floating["qlty_ind"] = 5;
  std::map<std::string, uint64_t> none = fixed;
  none["qlty_ind"] = 0;
  none["status"] = 1;
  play(epvtFrame(fixed));
  play(epvtFrame(floating));
  play(epvtFrame(none));
  ASSERT_TRUE(rowsDelivered(3));
  const nmea_s& epoch = window->latestEpoch();
  EXPECT_EQ(epoch.nmea_source, nmea_s::source_rtcm);  // no NMEA epoch yet
  EXPECT_EQ(QDateTime(epoch.nmea_date, epoch.utc_time, Qt::UTC),
            QDateTime(QDate(2025, 1, 8), QTime(23, 59, 42), Qt::UTC));
  EXPECT_FALSE(epoch.status);
  EXPECT_EQ(epoch.fixed_epochs, 2u);
  EXPECT_EQ(epoch.rtk_fixed, 1u);
  EXPECT_EQ(epoch.rtk_float, 1u);
  EXPECT_FALSE(epoch.latitude.valid);  // the last one had no fix
  EXPECT_DOUBLE_EQ(epoch.latitude.value, 30.0);
  EXPECT_DOUBLE_EQ(epoch.longitude.value, -120.5);
  EXPECT_DOUBLE_EQ(epoch.altitude.value, 120.5);
  EXPECT_TRUE(epoch.hdop.valid);
  EXPECT_FALSE(epoch.diffage.valid);  // sent as "no data"
  EXPECT_EQ(window->currentGpsWeek(), 2348);
  // The deviation map places the fixed and the float epoch, not the one without a fix.
  auto* deviation = window->findChild<Deviation_Form*>();
  ASSERT_NE(deviation, nullptr);
  EXPECT_EQ(deviation->fixCount(), 2);
  EXPECT_EQ(deviation->legend(), deviationLegend({0, 0, 0, 1, 1, 0}, 2));
}

TEST_F(DispatchTest, DecoderUpdatesGiveTheEpochSatellitesTimeAndPositionUntilNmeaComes) {
  play(ephemeris(1019, {{"week", 300}}));  // the GPS week: 2348
  ASSERT_TRUE(rowsDelivered(1));
  auto decoder = std::make_unique<LUMO_RTCM_S>();
  std::vector<LUMO_OBS_DATA_S> observations(2);
  observations[0].sat = static_cast<uint8_t>(LUMO_satno(LUMO_SYS_GPS, 12));
  observations[0].SNR[0] = 44000;
  observations[0].code[0] = LUMO_obs2code("1C");
  observations[1] = observations[0];
  observations[1].sat = static_cast<uint8_t>(LUMO_satno(LUMO_SYS_GPS, 15));
  decoder->obs.data = observations.data();
  decoder->obs.n = decoder->obs.nmax = 2;
  // A time of week of the week before: it is moved into the known week.
  decoder->time = LUMO_gpst2time(2347, 345600.5);
  window->onRtcmUpdate(1, decoder.get());
  int week = 0;
  EXPECT_DOUBLE_EQ(LUMO_time2gpst(decoder->time, &week), 345600.5);
  EXPECT_EQ(week, 2348);
  // A station position: the first fix; a position of zeros sets nothing.
  const double bend[3] = {44.0 / 57.29577951308232, -121.3 / 57.29577951308232, 1100.0};
  LUMO_pos2ecef(bend, decoder->sta.pos);
  window->onRtcmUpdate(5, decoder.get());
  decoder->obs.n = 0;
  window->onRtcmUpdate(1, decoder.get());
  ASSERT_TRUE(waitUntil([&] { return window->latestEpoch().total_epochs == 2; }));
  nmea_s epoch = window->latestEpoch();
  EXPECT_EQ(epoch.nmea_source, nmea_s::source_rtcm);
  EXPECT_EQ(QDateTime(epoch.nmea_date, epoch.utc_time, Qt::UTC),
            QDateTime(QDate(2025, 1, 8), QTime(23, 59, 42, 500), Qt::UTC));
  EXPECT_EQ(satellites(epoch.sat_tables[0]), "1:12:1=44 1:15:1=44");  // kept by the epoch without observations
  EXPECT_TRUE(epoch.status);
  EXPECT_NEAR(epoch.latitude.value, 44.0, 1e-9);
  EXPECT_NEAR(epoch.longitude.value, -121.3, 1e-9);
  EXPECT_NEAR(epoch.altitude.value, 1100.0, 1e-6);

  // Once the NMEA front end has built an epoch, the decoder no longer changes the window's epoch.
  play(sentence("GPRMC,092725.00,A,4717.11399,N,00833.91590,E,0.004,77.52,091202,,,A") +
       sentence("GPRMC,092726.00,A,4717.11399,N,00833.91590,E,0.004,77.52,091202,,,A"));
  ASSERT_TRUE(rowsDelivered(3));
  std::memset(decoder->sta.pos, 0, sizeof decoder->sta.pos);
  window->onRtcmUpdate(5, decoder.get());
  window->onRtcmUpdate(1, decoder.get());
  QTest::qWait(kSettleMs);
  EXPECT_EQ(window->latestEpoch().total_epochs, 2u);
}

// Encoded epochs of a receiver: each decoder update of the RTCM 3 front end reaches the window's epoch, which
// ends with the last epoch's time and satellites.
TEST_F(DispatchTest, EncodedEpochsReachTheEpochThroughTheDecoder) {
  constexpr int kLastEpochSatellites = 9;  // GPS at 14:00
  const rtcm3_test::PinnedClock clock(rtcm3_test::utc(2023, 1, 8, 12));
  play(sim_static_rtcm::gpsStream().bytes());
  ASSERT_TRUE(waitUntil([&] { return window->latestEpoch().total_epochs >= sim_static_rtcm::kEpochs; }, kSlowMs));
  QTest::qWait(kSettleMs);  // an epoch too many would show by now
  const nmea_s& epoch = window->latestEpoch();
  EXPECT_EQ(epoch.total_epochs, static_cast<quint64>(sim_static_rtcm::kEpochs));
  EXPECT_EQ(epoch.nmea_source, nmea_s::source_rtcm);
  EXPECT_EQ(QDateTime(epoch.nmea_date, epoch.utc_time, Qt::UTC),
            QDateTime(QDate(2023, 1, 8), QTime(13, 59, 42), Qt::UTC));
  ASSERT_EQ(epoch.sat_tables[0].size(), 1);
  EXPECT_EQ(epoch.sat_tables[0][0].sys_id, LUMO_SYS_GPS);
  EXPECT_EQ(epoch.sat_tables[0][0].sats.size(), kLastEpochSatellites);
  EXPECT_TRUE(epoch.status) << "the station of 1005 is a position";
}

TEST_F(DispatchTest, AFixLaterThanARestartEndsItsTimeToFirstFix) {
  PseudoTerminal module;
  openWindow(onePort(module.path));
  connectWith(QStringLiteral("HX8T(AA)"));
  ASSERT_TRUE(action("actionConnect")->isChecked());
  const std::map<std::string, uint64_t> fix = {{"qlty_ind", 1}, {"wk_num", 2348}, {"lat", raw(108000000)}};
  const auto sendEpvt = [&] {
    const std::vector<uint8_t> frame = epvtFrame(fix);
    ASSERT_TRUE(module.send(QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()))));
  };
  sendEpvt();
  // The fix itself must be in before the restart: a fix still on its way would count after the restart's clear.
  ASSERT_TRUE(waitUntil([&] {
    return window->latestEpoch().nmea_source == nmea_s::source_rtcm && window->latestEpoch().fixed_epochs == 1;
  }));

  // The module still reports its old fix at once; only a fix 1.5 s after the restart counts.
  action("actionColdStart")->trigger();
  const QDateTime sent = window->latestEpoch().ttff_send_time;
  ASSERT_TRUE(sent.isValid());
  sendEpvt();
  ASSERT_TRUE(waitUntil([&] { return window->latestEpoch().fixed_epochs == 1; }));
  // The fix was received before it was seen here. Seen within the 1.5 s it cannot count; a machine busy enough
  // to deliver it later leaves only the rule itself to check: a fix that counts is 1.5 s after the restart.
  const QDateTime& early = window->latestEpoch().ttff_fix_time;
  if (sent.msecsTo(QDateTime::currentDateTimeUtc()) < nmea_s::kMinTtffMs) {
    EXPECT_FALSE(early.isValid());
  } else if (early.isValid()) {
    EXPECT_GE(sent.msecsTo(early), nmea_s::kMinTtffMs);
  }
  QTest::qWait(static_cast<int>(nmea_s::kMinTtffMs));
  sendEpvt();
  ASSERT_TRUE(waitUntil([&] { return window->latestEpoch().fixed_epochs == 2; }));
  EXPECT_EQ(window->latestEpoch().ttff_ttffstate, 1);
  EXPECT_GE(sent.msecsTo(window->latestEpoch().ttff_fix_time), nmea_s::kMinTtffMs);
}

}  // namespace
