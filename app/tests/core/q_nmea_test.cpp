#include "q_nmea.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nmea_feed.h"

namespace {

const std::string kGga = "GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,";
const std::string kRmc = "GPRMC,092750.000,A,5321.6802,N,00630.3372,W,0.02,31.66,280511,,,A";

// Every signal of a front end, as a line of text, in the order they came.
class SignalLog : public QObject {
 public:
  explicit SignalLog(Q_NMEA& nmea) {
    connect(&nmea, &Q_NMEA::getInputNMEA, this, [this](const char* text) { add("input " + std::string(text, 6)); });
    connect(&nmea, &Q_NMEA::parserExtractChanged, this,
            [this](LUMO_NMEA_Base_T* r) { add("nmea " + std::to_string(r->type)); });
    connect(&nmea, &Q_NMEA::parserPRVLExtractChanged, this,
            [this](LUMO_PRVL_Base_T* r) { add("prvl " + std::to_string(r->id)); });
    connect(&nmea, &Q_NMEA::parserPSTMExtractChanged, this,
            [this](LUMO_PSTM_Base_T* r) { add("pstm " + std::to_string(r->id)); });
    connect(&nmea, &Q_NMEA::prvlChanged, this, [this](prvl_s& r) {
      lastPrvl = r;
      add("prvl_s");
    });
    connect(&nmea, &Q_NMEA::pstmChanged, this, [this](pstm_s& r) {
      lastPstm = r;
      add("pstm_s");
    });
    connect(&nmea, &Q_NMEA::nmeaFrameGet, this, [this](nmea_s&) { add("epoch"); });
    connect(&nmea, &Q_NMEA::nmeaFrameChanged, this, [this](nmea_s) { add("changed"); });
  }
  std::vector<std::string> lines;
  prvl_s lastPrvl;
  pstm_s lastPstm;

 private:
  void add(std::string line) { lines.push_back(std::move(line)); }
};

struct SignalCase {
  const char* legend;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(NmeaFrontEnd, SignalsPerSentence) {
  const std::string zda = "GPZDA,092750.000,28,05,2011,00,00";
  const SignalCase cases[] = {
      {"a position sentence is folded in", checksummed(kGga), {"input $GPGGA", "changed", "nmea 1"}},
      {"ZDA is only classified", checksummed(zda), {"input $GPZDA", "nmea 7"}},
      {"a wrong checksum gives nothing", "$" + kGga + "*00\r\n", {}},
      {"a sentence cut short by the next '$' is still dispatched",
       nmea_sentence(zda) + checksummed(zda),
       {"input $GPZDA", "nmea 7", "input $GPZDA", "nmea 7"}},
      {"the second RMC closes the epoch",
       sentences({kRmc, kGga, kRmc}),
       {"input $GPRMC", "changed", "nmea 0", "input $GPGGA", "changed", "nmea 1", "input $GPRMC", "epoch", "changed",
        "nmea 0"}},
      {"unknown maker sentence", checksummed("PRVLNOSUCH,1"), {"prvl -1"}},
      {"maker sentence without a row", checksummed("PRVLCFGJAMMING,R,1"), {"prvl 4"}},
      {"the second version sentence has no effect", checksummed("PRVLQVER,2,APP,V9"), {"prvl 29"}},
      {"EPE of version 1 changes no value", checksummed("PRVLEPE,1,1.1,1.2"), {"prvl 23"}},
      {"EPE of version 2", checksummed("PRVLEPE,2,1.1,1.2,2.3,1.6,2.8"), {"prvl 23", "prvl_s"}},
      {"an error reply to VER", checksummed("PRVLVER,ERROR,4"), {"prvl 26", "prvl_s"}},
      {"the maker's satellites wait for the next epoch signal",
       checksummed("PRVLGSV,1,GPGSV,1,1,01,05,40,100,30,1"),
       {"prvl 59"}},
      {"PSTMDR2", checksummed("PSTMDR2,0x1F ok,0x03,1,512,2,0.5,0.7,3,1.02,1"), {"pstm 8", "pstm_s"}},
      {"PSTMDRCAL", checksummed("PSTMDRCAL,1,1,0,1,1,0,1,C"), {"pstm 6", "pstm_s"}},
      {"PSTMDRBSD", checksummed("PSTMDRBSD,1.5,100"), {"pstm 1"}},
      {"unknown PSTM sentence", checksummed("PSTMDRX,1"), {"pstm -1"}},
  };
  for (const SignalCase& c : cases) {
    auto nmea = std::make_unique<Q_NMEA>();
    SignalLog log(*nmea);
    feed(*nmea, c.bytes);
    EXPECT_EQ(log.lines, c.expected) << c.legend;
  }
}

struct PrvlCase {
  std::string body;
  std::function<void(const prvl_s&)> check;
};

TEST(NmeaFrontEnd, MakerSentencesFeedTheValueRecord) {
  const auto value = [](const valid_value_s<qint64>& v, qint64 expected) {
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.value, expected);
  };
  const PrvlCase cases[] = {
      {"PRVLCFGPROT,R,1,2,7,5",
       [&](const prvl_s& p) {
         for (int i = 0; i < 4; ++i) value(p.protValues[i], std::vector<qint64>{1, 2, 7, 5}[i]);
       }},
      {"PRVLCFGPROT,ERROR,3",
       [](const prvl_s& p) {
         for (const auto& v : p.protValues) EXPECT_FALSE(v.valid);
       }},
      {"PRVLCFGFIXRATE,R,250", [&](const prvl_s& p) { value(p.fixRate, 250); }},
      {"PRVLCFGSBAS,R,2B", [&](const prvl_s& p) { value(p.sbasEnabled, 0x2B); }},
      {"PRVLCFGCNST,R,1,1,0,1,0,0",
       [&](const prvl_s& p) {
         for (int i = 0; i < 6; ++i) value(p.cnstValues[i], std::vector<qint64>{1, 1, 0, 1, 0, 0}[i]);
       }},
      {"PRVLINS,123456,2,31.1,121.2,10.0,0.1,0.2,0.3,0.4,0.5,0.6", [&](const prvl_s& p) { value(p.insMode, 2); }},
      {"PRVLEPE,2,1.1,1.2,2.3,1.6,2.8",
       [](const prvl_s& p) {
         EXPECT_TRUE(p.epeValue5.valid && p.epeValue6.valid);
         EXPECT_EQ(p.epeValue5.value, 1.6);
         EXPECT_EQ(p.epeValue6.value, 2.8);
       }},
      {"PRVLDRCAL,1,3,4",
       [&](const prvl_s& p) {
         value(p.drcalStatus, 3);
         value(p.drcalSolution, 4);
       }},
      {"PRVLDRPVA,1,1000,123456.00,4,31.1,121.2", [&](const prvl_s& p) { value(p.drpvaSolution, 4); }},
      {"PRVLVER,1,MAIN,V1.2.3,20250311,154209", [](const prvl_s& p) { EXPECT_EQ(p.versionText, "V1.2.3"); }},
      {"PRVLVERNO,V1.2.4,20250311,154209", [](const prvl_s& p) { EXPECT_EQ(p.versionText, "V1.2.4"); }},
      {"PRVLVERNO,SUB,S0.9.1", [](const prvl_s& p) { EXPECT_TRUE(p.versionText.isEmpty()); }},
      {"PRVLEGMR,OK,SN0123456789", [](const prvl_s& p) { EXPECT_EQ(p.egmrText, "SN0123456789"); }},
      {"PRVLEGMR,ERROR,1,SN0123456789", [](const prvl_s& p) { EXPECT_TRUE(p.egmrText.isEmpty()); }},
  };
  for (const PrvlCase& c : cases) {
    SCOPED_TRACE(c.body);
    auto nmea = std::make_unique<Q_NMEA>();
    SignalLog log(*nmea);
    // A value the sentence does not set must not have been touched: the version text stays.
    feed(*nmea, checksummed("PRVLVER,1,MAIN,V0"));
    feed(*nmea, checksummed(c.body));
    ASSERT_EQ(log.lines.back(), "prvl_s");
    EXPECT_FALSE(log.lastPrvl.cleared);
    c.check(log.lastPrvl);
  }
}

TEST(NmeaFrontEnd, DeadReckoningSentencesFeedTheValueRecord) {
  auto nmea = std::make_unique<Q_NMEA>();
  SignalLog log(*nmea);
  feed(*nmea, checksummed("PSTMDRCAL,1,1,0,1,1,0,1,C"));
  EXPECT_EQ(log.lastPstm.drcal.dr_calib_status.value, 'C');
  EXPECT_EQ(log.lastPstm.drcal.base.id, LUMO_PSTM_ID_DRCAL);
  feed(*nmea, checksummed("PSTMDR2,0x1F ok,0x03,1,512,2,0.5,0.7,3,1.02,1"));
  EXPECT_FALSE(log.lastPstm.cleared);
  EXPECT_EQ(log.lastPstm.dr2Text, "0x1F ok");
  EXPECT_TRUE(log.lastPstm.dr2Value.valid);
  EXPECT_EQ(log.lastPstm.dr2Value.value, 2);
  EXPECT_EQ(log.lastPstm.drcal.dr_calib_status.value, 'C');
}

TEST(NmeaFrontEnd, MakerSatelliteSentencesFillTheSecondAntenna) {
  auto nmea = std::make_unique<Q_NMEA>();
  feed(*nmea, sentences({"PRVLGSV,1,GPGSV,1,1,02,05,40,100,30,07,20,200,,1",
                         "PRVLGSA,1,GNGSA,A,3,05,,,,,,,,,,,,2.0,1.0,1.5,1", "GPGSA,A,2,12,,,,,,,,,,,,1.5,0.9,1.2"}));
  const nmea_s& epoch = *nmea->nmeaRecord();
  ASSERT_EQ(epoch.sat_tables[1].size(), 1);
  const sig_satinfo_s& gps = epoch.sat_tables[1][0];
  EXPECT_EQ(gps.sys_id, 1);
  EXPECT_EQ(gps.sats.keys(), (QList<int>{5, 7}));
  EXPECT_TRUE(gps.sats[5].used);
  EXPECT_FALSE(gps.sats[7].used);
  EXPECT_EQ(gps.sats[5].sigs[1].snr.value, 30);
  EXPECT_FALSE(gps.sats[7].sigs[1].snr.valid);
  // Only the first antenna's GSA sets the fix mode and DOPs.
  EXPECT_EQ(epoch.fixmode, 2);
  EXPECT_EQ(epoch.pdop.value, 1.5);
  EXPECT_EQ(epoch.sat_tables[0].size(), 1);

  // A payload that ends at once changes nothing, and the stream goes on.
  SignalLog log(*nmea);
  feed(*nmea, sentences({"PRVLGSV,1,", kGga}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"prvl 59", "input $GPGGA", "changed", "nmea 1"}));
  EXPECT_EQ(nmea->nmeaRecord()->sat_tables[1].size(), 1);
}

TEST(NmeaFrontEnd, ResetDropsThePartialSentenceAndTheRun) {
  auto nmea = std::make_unique<Q_NMEA>();
  SignalLog log(*nmea);
  feed(*nmea, sentences({kRmc, "GPGSV,1,1,01,05,40,100,30", kRmc, "PRVLVER,1,MAIN,V1"}) + "$GPGGA,0927");
  nmea->reset();
  EXPECT_EQ(nmea->nmeaRecord()->total_epochs, 0u);
  EXPECT_TRUE(nmea->nmeaRecord()->sys_order[0].isEmpty());
  EXPECT_FALSE(nmea->nmeaRecord()->utc_time.isValid());
  log.lines.clear();
  feed(*nmea, sentences({kGga, "PRVLCFGFIXRATE,R,100"}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"input $GPGGA", "changed", "nmea 1", "prvl 18", "prvl_s"}));
  EXPECT_TRUE(log.lastPrvl.versionText.isEmpty());
}

}  // namespace
