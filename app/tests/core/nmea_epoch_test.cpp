// The epoch builder: boundaries, fields, satellite tables and TTFF, sentence by sentence and over a real
// capture fed through the parser centre.
#include "nmea_epoch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nmea_feed.h"
#include "qparsercenter.h"
#include "wait_for.h"

namespace {

std::string rmc(const std::string& time, const std::string& date, char status = 'A',
                const std::string& position = "5321.6802,N,00630.3372,W", const std::string& rest = "0.02,31.66") {
  return "GPRMC," + time + "," + status + "," + position + "," + rest + "," + date + ",,,A";
}
std::string gga(const std::string& time, int quality) {
  return "GPGGA," + time + ",5321.6802,N,00630.3372,W," + std::to_string(quality) + ",8,1.03,61.7,M,55.2,M,,";
}

const std::map<std::string, std::string> kBodies{
    {"RMC", rmc("092750.000", "280511")},
    {"GGA", gga("092750.000", 1)},
    {"GNS", "GPGNS,092750.000,5321.6802,N,00630.3372,W,AN,08,1.03,61.7,55.2,,,V"},
    {"GSA", "GPGSA,A,3,05,07,,,,,,,,,,,1.5,0.9,1.2"},
    {"GSV", "GPGSV,1,1,02,05,40,100,30,07,20,200,25"},
    {"VTG", "GPVTG,31.66,T,,M,0.02,N,0.04,K,A"},
    {"GLL", "GPGLL,5321.6802,N,00630.3372,W,092750.000,A,A"},
};

// Collects the finished epochs of a front end fed on this thread.
struct Epochs {
  explicit Epochs(Q_NMEA& nmea) {
    QObject::connect(&nmea, &Q_NMEA::nmeaFrameGet, [this](nmea_s& epoch) { finished.push_back(epoch); });
  }
  std::vector<nmea_s> finished;
};

struct BoundaryCase {
  std::vector<std::string> types;
  std::vector<int> closedAt;  // sentences that closed an epoch
  int head;                   // head_sentence afterwards
};

TEST(NmeaEpoch, EpochEndsWhenAnEndingTypeComesAgain) {
  const BoundaryCase cases[] = {
      {{"RMC", "GGA", "GSA", "GSV", "GSV", "RMC"}, {5}, 0},
      {{"GGA", "RMC", "GGA"}, {2}, 1},
      {{"GGA", "GGA", "VTG", "RMC", "VTG"}, {1, 4}, 1},  // an epoch opened by VTG keeps the head
      {{"GSA", "GSV", "GSV", "GSA", "GSV"}, {}, -1},
      {{"GLL", "GLL"}, {1}, 6},
      {{"GNS", "GSA", "GNS"}, {2}, 2},
  };
  for (const BoundaryCase& c : cases) {
    auto nmea = std::make_unique<Q_NMEA>();
    std::vector<int> closedAt;
    int index = 0;
    QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameGet, [&](nmea_s&) { closedAt.push_back(index); });
    for (; index < static_cast<int>(c.types.size()); ++index) feed(*nmea, checksummed(kBodies.at(c.types[index])));
    EXPECT_EQ(closedAt, c.closedAt) << c.types.size() << " sentences from " << c.types.front();
    EXPECT_EQ(nmea->nmeaRecord()->head_sentence, c.head) << c.types.front();
  }
}

TEST(NmeaEpoch, FinishedEpochCarriesItsOwnSentences) {
  auto nmea = std::make_unique<Q_NMEA>();
  Epochs epochs(*nmea);
  feed(*nmea, sentences({kBodies.at("RMC"), kBodies.at("GGA"), kBodies.at("GSA"), kBodies.at("GSV"),
                         "GPGSV,1,1,01,09,10,300,20", rmc("092751.000", "280511")}));
  ASSERT_EQ(epochs.finished.size(), 1u);
  const nmea_s& first = epochs.finished[0];
  EXPECT_EQ(first.utc_time, QTime(9, 27, 50));
  EXPECT_EQ(first.total_epochs, 0u);
  EXPECT_EQ(first.current_sentence, nmea_s::RMC);  // already names the closing sentence
  ASSERT_EQ(first.sat_tables[0].size(), 1);
  EXPECT_EQ(first.sat_tables[0][0].sats.keys(), (QList<int>{5, 7, 9}));
  EXPECT_TRUE(first.sat_tables[0][0].sats[7].used);
  EXPECT_FALSE(first.sat_tables[0][0].sats[9].used);
  EXPECT_EQ(first.fixmode, 3);
  EXPECT_EQ(first.hdop.value, 0.9);  // the GSA came after the GGA

  const nmea_s& now = *nmea->nmeaRecord();
  EXPECT_EQ(now.total_epochs, 2u);
  EXPECT_EQ(now.utc_time, QTime(9, 27, 51));
  EXPECT_TRUE(now.new_epoch);
  EXPECT_TRUE(now.sat_tables[0].isEmpty());
  EXPECT_EQ(now.av_status, 0);
}

TEST(NmeaEpoch, TimeWithAnyNumberOfDecimals) {
  const std::pair<std::string, QTime> cases[] = {
      {"235959", QTime(23, 59, 59)},
      {"123456.5", QTime(12, 34, 56, 500)},
      {"123456.12", QTime(12, 34, 56, 120)},
      {"123456.123", QTime(12, 34, 56, 123)},
      {"123456.1239", QTime(12, 34, 56, 123)},
      {"123456.", QTime(12, 34, 56)},
      {"240000.00", QTime()},
      {"12345", QTime()},
      {"1234a6", QTime()},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(nmeaTimeOfDay(text.data(), static_cast<int>(text.size())), expected) << text;
    auto nmea = std::make_unique<Q_NMEA>();
    feed(*nmea, checksummed(gga(text, 1)));
    EXPECT_EQ(nmea->nmeaRecord()->utc_time, expected) << text;
  }
}

TEST(NmeaEpoch, RmcDateCentury) {
  const std::pair<std::string, QDate> cases[] = {
      {"311299", QDate(1999, 12, 31)}, {"010180", QDate(1980, 1, 1)}, {"010179", QDate(2079, 1, 1)},
      {"290200", QDate(2000, 2, 29)},  {"320119", QDate()},
  };
  for (const auto& [text, expected] : cases) {
    auto nmea = std::make_unique<Q_NMEA>();
    feed(*nmea, checksummed(rmc("120000.00", text)));
    EXPECT_EQ(nmea->nmeaRecord()->nmea_date, expected) << text;
  }
  // A date too short to read leaves the date as it was; the time is still taken.
  auto nmea = std::make_unique<Q_NMEA>();
  feed(*nmea, sentences({rmc("120000.00", "280511"), rmc("120001.00", "2805")}));
  EXPECT_EQ(nmea->nmeaRecord()->nmea_date, QDate(2011, 5, 28));
  EXPECT_EQ(nmea->nmeaRecord()->utc_time, QTime(12, 0, 1));
}

TEST(NmeaEpoch, RmcPositionSpeedAndVariation) {
  auto nmea = std::make_unique<Q_NMEA>();
  feed(*nmea, checksummed("GPRMC,120000.00,A,4807.038,N,01131.000,E,10.0,84.4,230394,3.1,W,A,V"));
  const nmea_s& e = *nmea->nmeaRecord();
  EXPECT_TRUE(e.status);
  EXPECT_NEAR(e.latitude.value, 48.1173, 1e-9);
  EXPECT_NEAR(e.longitude.value, 11.516666666666667, 1e-9);
  EXPECT_NEAR(e.speed.value, 18.52, 1e-9);
  EXPECT_EQ(e.cog.value, 84.4);
  EXPECT_EQ(e.mag.value, -3.1);
  EXPECT_EQ(e.nav_status, 'V');

  feed(*nmea, checksummed("GPRMC,120001.00,V,4807.038,S,01131.000,W,,,230394,,,N"));
  EXPECT_FALSE(e.status);
  EXPECT_NEAR(e.latitude.value, -48.1173, 1e-9);
  EXPECT_NEAR(e.longitude.value, -11.516666666666667, 1e-9);
  // Absent fields are no longer valid but keep their numbers.
  EXPECT_FALSE(e.speed.valid);
  EXPECT_NEAR(e.speed.value, 18.52, 1e-9);
  EXPECT_FALSE(e.mag.valid);
  EXPECT_EQ(e.nav_status, 0);
}

TEST(NmeaEpoch, GgaQualityCountsFixes) {
  auto nmea = std::make_unique<Q_NMEA>();
  for (const int quality : {0, 1, 4, 5, 2, 0}) feed(*nmea, checksummed(gga("120000.00", quality)));
  const nmea_s& e = *nmea->nmeaRecord();
  EXPECT_EQ(e.fixed_epochs, 4u);
  EXPECT_EQ(e.rtk_fixed, 1u);
  EXPECT_EQ(e.rtk_float, 1u);
  EXPECT_EQ(e.gnss_quality, 0);
  EXPECT_EQ(e.altitude.value, 61.7);
  EXPECT_EQ(e.sep.value, 55.2);
  EXPECT_FALSE(e.diffid.valid);
}

TEST(NmeaEpoch, SatelliteTablesKeepTheSystemsInFirstSeenOrder) {
  auto nmea = std::make_unique<Q_NMEA>();
  Epochs epochs(*nmea);
  feed(*nmea, sentences({kBodies.at("RMC"), "GLGSV,1,1,01,70,40,100,30,1", "GNGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2",
                         "GAGSV,1,1,01,11,40,100,30,10", kBodies.at("RMC"), "GAGSV,1,1,01,12,40,100,30,7"}));
  ASSERT_EQ(epochs.finished.size(), 1u);
  const QVector<sig_satinfo_s>& first = epochs.finished[0].sat_tables[0];
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(first[0].sys_id, 4);
  EXPECT_EQ(first[1].sys_id, -1);  // GN without a system id
  EXPECT_TRUE(first[1].sats[5].used);
  EXPECT_EQ(first[2].sys_id, 8);
  EXPECT_TRUE(first[2].sats.isEmpty());  // signal id 16 is beyond one hexadecimal digit

  // The first satellite sentence of the next epoch brings back every system seen, in the same order.
  const QVector<sig_satinfo_s>& next = nmea->nmeaRecord()->sat_tables[0];
  ASSERT_EQ(next.size(), 3);
  EXPECT_EQ(next[0].sys_id, 4);
  EXPECT_TRUE(next[0].sats.isEmpty());
  EXPECT_EQ(next[2].sats.keys(), QList<int>{12});
  EXPECT_EQ(next[2].sats[12].sigs.keys(), QList<int>{7});
}

// A front end on the parser centre's worker, its epochs collected on this thread as the main window does.
struct ParserThreadRig {
  ParserThreadRig() {
    centre.registerParser(dv_global::NMEA, nmea.get());
    QObject::connect(
        nmea.get(), &Q_NMEA::nmeaFrameGet, &receiver, [this](nmea_s& epoch) { epochs.push_back(epoch); },
        Qt::BlockingQueuedConnection);
    QObject::connect(
        nmea.get(), &Q_NMEA::getInputNMEA, &receiver, [this](const char*) { ++sentences; },
        Qt::BlockingQueuedConnection);
    QObject::connect(
        nmea.get(), &Q_NMEA::parserExtractChanged, &receiver, [this](LUMO_NMEA_Base_T*) { ++extracted; },
        Qt::BlockingQueuedConnection);
  }
  void input(const std::string& bytes) {
    centre.inputData(dv_global::Read, dv_global::File, QByteArray(bytes.data(), static_cast<int>(bytes.size())),
                     dv_global::NMEA);
  }

  std::unique_ptr<Q_NMEA> nmea = std::make_unique<Q_NMEA>();
  QObject receiver;
  std::vector<nmea_s> epochs;
  int sentences = 0;
  int extracted = 0;
  QParserCenter centre;  // stops the worker before the front end goes
};

TEST(NmeaEpoch, ColdStartTtffMeasuredOnTheParserThread) {
  ParserThreadRig rig;
  // The restart command goes out at `sent`; the module's clock runs with the computer's.
  const QDateTime sent(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);
  const auto at = [&](int seconds) { return sent.addSecs(seconds).toString("hhmmss.00").toStdString(); };
  const std::string date = "010524";
  rig.input(sentences({rmc(at(-2), date), gga(at(-2), 1), rmc(at(-1), date), gga(at(-1), 1)}));
  ASSERT_TRUE(waitFor([&] { return rig.epochs.size() == 1; }));

  // The start of the measurement is handed to the parser thread between two sentences.
  rig.centre.clear_cache([nmea = rig.nmea.get(), sent] { nmea->nmeaRecord()->update_ttff(sent, nmea_s::send_time); });
  // No fix; then the fix the module still held before the restart, too soon to count; then the first fix.
  rig.input(sentences({rmc(at(0), date, 'V', ",,,"), gga(at(0), 0), rmc(at(1), date), gga(at(1), 0), rmc(at(2), date),
                       gga(at(2), 1), rmc(at(3), date), gga(at(3), 1), rmc(at(4), date)}));
  ASSERT_TRUE(waitFor([&] { return rig.epochs.size() == 6; }));

  const std::vector<int> states{0, 0, 0, 0, 1, 1};
  for (std::size_t i = 0; i < rig.epochs.size(); ++i) {
    const nmea_s& e = rig.epochs[i];
    EXPECT_EQ(e.utc_time, sent.addSecs(static_cast<int>(i) - 2).time()) << i;
    EXPECT_EQ(e.ttff_send_time, i == 0 ? QDateTime() : sent) << i;
    EXPECT_FALSE(e.ttff_receive_time.isValid()) << i;
    EXPECT_EQ(e.ttff_ttffstate, states[i]) << i;
    EXPECT_EQ(e.ttff_fix_time, states[i] == 1 ? sent.addSecs(2) : QDateTime()) << i;
  }
  EXPECT_FALSE(rig.epochs[2].status);
}

TEST(NmeaEpoch, ZedF9pCaptureOnTheParserThread) {
  const std::string capture = zedF9pCapture();
  ParserThreadRig rig;
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < capture.size(); at += kChunk) rig.input(capture.substr(at, kChunk));
  constexpr int kSentences = 1027 - 12;  // every line but the 12 comment lines
  ASSERT_TRUE(waitFor([&] { return rig.extracted == kSentences; })) << rig.extracted;
  EXPECT_EQ(rig.sentences, kSentences);

  // 29 seconds of data: the 29th RMC closes the 28th epoch, the last one stays open.
  ASSERT_EQ(rig.epochs.size(), 28u);
  for (std::size_t i = 0; i < rig.epochs.size(); ++i) {
    const nmea_s& e = rig.epochs[i];
    EXPECT_EQ(e.utc_time, QTime(0, 39, 56).addSecs(static_cast<int>(i))) << i;
    EXPECT_EQ(e.nmea_date, QDate(2019, 4, 12));
    EXPECT_EQ(e.total_epochs, i == 0 ? 0u : i + 1);
    EXPECT_EQ(e.head_sentence, nmea_s::RMC);
    EXPECT_TRUE(e.status);
    EXPECT_EQ(e.gnss_quality, 1);
    EXPECT_EQ(e.fixmode, 3);
    EXPECT_EQ(e.nav_status, 'V');
  }
  const nmea_s& first = rig.epochs.front();
  EXPECT_NEAR(first.latitude.value, -(45 + 52.65403 / 60), 1e-9);
  EXPECT_NEAR(first.longitude.value, 170 + 30.00668 / 60, 1e-9);
  EXPECT_EQ(first.altitude.value, 14.2);
  EXPECT_EQ(first.sep.value, 1.8);
  EXPECT_EQ(first.pdop.value, 1.05);
  EXPECT_EQ(first.hdop.value, 0.64);
  EXPECT_EQ(first.vdop.value, 0.83);
  EXPECT_NEAR(first.speed.value, 0.045, 1e-12);  // the VTG's km/h after the RMC's knots
  EXPECT_FALSE(first.cog.valid);

  // GPS, GLONASS, Galileo and BeiDou in the order of the first GSA sentences.
  const QVector<sig_satinfo_s>& sats = first.sat_tables[0];
  ASSERT_EQ(sats.size(), 4);
  const std::vector<int> systems{1, 4, 8, 32};
  const std::vector<int> satelliteCounts{12, 10, 9, 10};
  const std::vector<QList<int>> used{
      {10, 13, 15, 16, 20, 21, 27, 29}, {66, 81, 82}, {7, 12, 33}, {8, 12, 13, 19, 21, 22}};
  for (int s = 0; s < sats.size(); ++s) {
    EXPECT_EQ(sats[s].sys_id, systems[s]);
    EXPECT_EQ(sats[s].sats.size(), satelliteCounts[s]) << s;
    QList<int> usedHere;
    for (auto sat = sats[s].sats.cbegin(); sat != sats[s].sats.cend(); ++sat) {
      if (sat->used) usedHere.append(sat.key());
    }
    EXPECT_EQ(usedHere, used[s]) << s;
  }
  const sat_entry_s& gps10 = sats[0].sats[10];
  EXPECT_EQ(gps10.sigs.keys(), (QList<int>{1, 6}));
  EXPECT_EQ(gps10.sigs[1].elevation.value, 24);
  EXPECT_EQ(gps10.sigs[1].azimuth.value, 284);
  EXPECT_EQ(gps10.sigs[1].snr.value, 34);
  EXPECT_FALSE(gps10.sigs[6].snr.valid);
  EXPECT_TRUE(first.sat_tables[1].isEmpty());
}

}  // namespace
