// Field trees of the RTCM 3 station, system-parameter, text, ephemeris and MSM4/MSM7 messages.
#include <algorithm>
#include <iterator>
#include <vector>

#include "pms_model.h"
#include "pms_nmea_nodes.h"
#include "pms_rows.h"

using pms::field;
using pms::fixed;
using pms::Row;

namespace {

constexpr int kCoordinateDecimals = 4;  // 0.1 mm, the resolution of the coordinates
constexpr int kRateDecimals = 4;        // 0.0001 m/s, the resolution of the fine phase-range rate

void addMessageName(uint32_t number, const char* title, PMSItem* root) {
  pms::addNameNode(QStringLiteral("RTCM-%1").arg(number), QString::fromUtf8(title), root);
}

// ---- 1005 and 1006 ----
// 1006 adds the antenna height to the rows of 1005.
template <typename R>
const Row<R> kStationRows[] = {
    {"staid", field<&R::staid>},
    {"itrf", field<&R::itrf>},
    {"gpInd", field<&R::gpInd>},
    {"glInd", field<&R::glInd>},
    {"gaInd", field<&R::gaInd>},
    {"staInd", field<&R::staInd>},
    {"ecef_x", fixed<&R::ecef_x, kCoordinateDecimals>, "m"},
    {"sroi", field<&R::sroi>},
    {"bdsInd", field<&R::bdsInd>},
    {"ecef_y", fixed<&R::ecef_y, kCoordinateDecimals>, "m"},
    {"qcInd", field<&R::qcInd>},
    {"ecef_z", fixed<&R::ecef_z, kCoordinateDecimals>, "m"},
};

constexpr const char* kStationTitle = "Station Coordinates";

// ---- 1013 ----
using M1013 = LUMO_RTCM3_MSG_1013_T;
using Entry1013 = LUMO_RTCM3_1013_ENTRY_T;
const Row<Entry1013> kEntryRows[] = {{"sync", field<&Entry1013::sync>}, {"tra_itvr", field<&Entry1013::tra_itvr>, "s"}};
const Row<M1013> k1013Rows[] = {
    {"staid", field<&M1013::staid>},
    {"mjd", field<&M1013::mjd>, "d"},
    {"tod", field<&M1013::tod>, "s"},
    {"num_msgs", field<&M1013::num_msgs>},
    {"leaps", field<&M1013::leaps>, "s"},
    {"Messages", [](const M1013& r) -> QVariant { return pms::listText(r.num_msgs.value); }, "",
     [](const M1013& r, PMSItem* node) {
       const int count = std::min<int>(r.num_msgs.value, LUMO_RTCM3_1013_MAX_ENTRIES);
       for (int i = 0; i < count; ++i) PMSModel::fillRTCM1013Message(r.entries[i], node);
     }},
};

// ---- 1029 ----
using M1029 = LUMO_RTCM3_MSG_1029_T;
QString unicodeText(const M1029& r) {
  const int count = std::min<int>(r.num_utf8.value, LUMO_RTCM3_1029_MAX_UNITS);
  QByteArray units(count, '\0');
  for (int i = 0; i < count; ++i) units[i] = r.utf8[i].value;
  return QString::fromUtf8(units);
}
const Row<M1029> k1029Rows[] = {
    {"staid", field<&M1029::staid>},
    {"mjd", field<&M1029::mjd>},
    {"num_chs", field<&M1029::num_chs>},
    {"num_utf8", field<&M1029::num_utf8>},
    {"UTF-8", [](const M1029& r) -> QVariant { return unicodeText(r); }},
};

// ---- Ephemerides ----
using M1019 = LUMO_RTCM3_MSG_1019_T;
const Row<M1019> k1019Rows[] = {
    {"satid", field<&M1019::satid>},        {"week", field<&M1019::week>, "week"},
    {"sva", field<&M1019::sva>},            {"code", field<&M1019::code>},
    {"idot", field<&M1019::idot>, "π/s"},   {"iode", field<&M1019::iode>},
    {"toc", field<&M1019::toc>, "s"},       {"f2", field<&M1019::f2>, "s/s²"},
    {"f1", field<&M1019::f1>, "s/s"},       {"f0", field<&M1019::f0>, "s"},
    {"iodc", field<&M1019::iodc>},          {"crs", field<&M1019::crs>, "m"},
    {"delta_n", field<&M1019::delta_n>, "π/s"}, {"M0", field<&M1019::M0>, "π"},
    {"cuc", field<&M1019::cuc>, "rad"},     {"e", field<&M1019::e>},
    {"cus", field<&M1019::cus>, "rad"},     {"sqrtA", field<&M1019::sqrtA>, "m1/2"},
    {"toes", field<&M1019::toes>, "s"},     {"cic", field<&M1019::cic>, "rad"},
    {"OMG0", field<&M1019::OMG0>, "π"},     {"cis", field<&M1019::cis>, "rad"},
    {"i0", field<&M1019::i0>, "π"},         {"crc", field<&M1019::crc>, "m"},
    {"omg", field<&M1019::omg>, "π"},       {"OMGd", field<&M1019::OMGd>, "π/s"},
    {"tgd", field<&M1019::tgd>, "s"},       {"svh", field<&M1019::svh>},
    {"flag", field<&M1019::flag>},          {"fit", field<&M1019::fit>},
};

// 1020 interleaves velocity, position and acceleration per axis; the tree groups them by kind.
using M1020 = LUMO_RTCM3_MSG_1020_T;
constexpr const char* kThreeKeys = "{} 3 keys ";
const Row<M1020> kTkRows[] = {
    {"tk_h", field<&M1020::tk_h>, "h"}, {"tk_m", field<&M1020::tk_m>, "m"}, {"tk_s", field<&M1020::tk_s>, "s"}};
const Row<M1020> kVelocityRows[] = {{"vel-X", field<&M1020::vel_X>, "km/s"},
                                    {"vel-Y", field<&M1020::vel_Y>, "km/s"},
                                    {"vel-Z", field<&M1020::vel_Z>, "km/s"}};
const Row<M1020> kPositionRows[] = {
    {"pos-X", field<&M1020::pos_X>, "km"}, {"pos-Y", field<&M1020::pos_Y>, "km"}, {"pos-Z", field<&M1020::pos_Z>, "km"}};
const Row<M1020> kAccelerationRows[] = {{"acc-X", field<&M1020::acc_X>, "km/s²"},
                                        {"acc-Y", field<&M1020::acc_Y>, "km/s²"},
                                        {"acc-Z", field<&M1020::acc_Z>, "km/s²"}};
const Row<M1020> k1020Rows[] = {
    {"satid", field<&M1020::satid>},
    {"frq", field<&M1020::frq>},
    {"svh", field<&M1020::svh>},
    {"svh_a", field<&M1020::svh_a>},
    {"p1", field<&M1020::p1>},
    {"tk", field<&M1020::tk>, "", [](const M1020& r, PMSItem* node) { pms::addRows(r, kTkRows, node); }},
    {"bn", field<&M1020::bn>},
    {"p2", field<&M1020::p2>},
    {"tb", field<&M1020::tb>},
    {"vel", kThreeKeys, "", [](const M1020& r, PMSItem* node) { pms::addRows(r, kVelocityRows, node); }},
    {"pos", kThreeKeys, "", [](const M1020& r, PMSItem* node) { pms::addRows(r, kPositionRows, node); }},
    {"acc", kThreeKeys, "", [](const M1020& r, PMSItem* node) { pms::addRows(r, kAccelerationRows, node); }},
    {"p3", field<&M1020::p3>},
    {"gamn", field<&M1020::gamn>},
    {"m_p", field<&M1020::m_p>},
    {"m_ln", field<&M1020::m_ln>},
    {"taun", field<&M1020::taun>, "s"},
    {"dtaun", field<&M1020::dtaun>, "s"},
    {"age", field<&M1020::age>, "d"},
    {"m_p4", field<&M1020::m_p4>},
    {"m_ft", field<&M1020::m_ft>},
    {"m_nt", field<&M1020::m_nt>, "d"},
    {"m_m", field<&M1020::m_m>},
    {"avalid_d", field<&M1020::avalid_d>},
    {"na", field<&M1020::na>, "d"},
    {"tc", field<&M1020::tc>, "s"},
    {"m_n4", field<&M1020::m_n4>, "4 year interval"},
    {"tgps", field<&M1020::tgps>, "s"},
    {"m_ln_fft_str", field<&M1020::m_ln_fft_str>},
    {"reserved", field<&M1020::reserved>},
};

using M1042 = LUMO_RTCM3_MSG_1042_T;
const Row<M1042> k1042Rows[] = {
    {"satid", field<&M1042::satid>},        {"week", field<&M1042::week>, "week"},
    {"sva", field<&M1042::sva>},            {"idot", field<&M1042::idot>, "π/s"},
    {"iode", field<&M1042::iode>},          {"toc", field<&M1042::toc>, "s"},
    {"af2", field<&M1042::af2>, "s/s²"},    {"af1", field<&M1042::af1>, "s/s"},
    {"af0", field<&M1042::af0>, "s"},       {"iodc", field<&M1042::iodc>},
    {"crs", field<&M1042::crs>, "m"},       {"delta_n", field<&M1042::delta_n>, "π/s"},
    {"M0", field<&M1042::M0>, "π"},         {"cuc", field<&M1042::cuc>, "rad"},
    {"e", field<&M1042::e>},                {"cus", field<&M1042::cus>, "rad"},
    {"a", field<&M1042::a>, "m1/2"},        {"toe", field<&M1042::toe>, "s"},
    {"cic", field<&M1042::cic>, "rad"},     {"OMG0", field<&M1042::OMG0>, "π"},
    {"cis", field<&M1042::cis>, "rad"},     {"i0", field<&M1042::i0>, "π"},
    {"crc", field<&M1042::crc>, "m"},       {"omg", field<&M1042::omg>, "π"},
    {"OMGd", field<&M1042::OMGd>, "π/s"},   {"tgd1", field<&M1042::tgd1>, "ns"},
    {"tgd2", field<&M1042::tgd2>, "ns"},    {"svh", field<&M1042::svh>},
};

using M1044 = LUMO_RTCM3_MSG_1044_T;
const Row<M1044> k1044Rows[] = {
    {"satid", field<&M1044::satid>},        {"toc", field<&M1044::toc>, "s"},
    {"af2", field<&M1044::af2>, "s/s²"},    {"af1", field<&M1044::af1>, "s/s"},
    {"af0", field<&M1044::af0>, "s"},       {"iode", field<&M1044::iode>},
    {"crs", field<&M1044::crs>, "m"},       {"delta_n", field<&M1044::delta_n>, "π/s"},
    {"M0", field<&M1044::M0>, "π"},         {"cuc", field<&M1044::cuc>, "rad"},
    {"e", field<&M1044::e>},                {"cus", field<&M1044::cus>, "rad"},
    {"a", field<&M1044::a>, "m1/2"},        {"toe", field<&M1044::toe>, "s"},
    {"cic", field<&M1044::cic>, "rad"},     {"OMG0", field<&M1044::OMG0>, "π"},
    {"cis", field<&M1044::cis>, "rad"},     {"i0", field<&M1044::i0>, "π"},
    {"crc", field<&M1044::crc>, "m"},       {"omg", field<&M1044::omg>, "π"},
    {"OMGd", field<&M1044::OMGd>, "π/s"},   {"idot", field<&M1044::idot>, "π/s"},
    {"code", field<&M1044::code>},          {"week", field<&M1044::week>, "week"},
    {"sva", field<&M1044::sva>},            {"svh", field<&M1044::svh>},
    {"tgd", field<&M1044::tgd>, "s"},       {"iodc", field<&M1044::iodc>},
    {"fit", field<&M1044::fit>},
};

using M1046 = LUMO_RTCM3_MSG_1046_T;
const Row<M1046> k1046Rows[] = {
    {"satid", field<&M1046::satid>},        {"week", field<&M1046::week>, "week"},
    {"iode", field<&M1046::iode>},          {"sva", field<&M1046::sva>},
    {"idot", field<&M1046::idot>, "π/s"},   {"toc", field<&M1046::toc>, "s"},
    {"af2", field<&M1046::af2>, "s/s²"},    {"af1", field<&M1046::af1>, "s/s"},
    {"af0", field<&M1046::af0>, "s"},       {"crs", field<&M1046::crs>, "m"},
    {"delta_n", field<&M1046::delta_n>, "π/s"}, {"M0", field<&M1046::M0>, "π"},
    {"cuc", field<&M1046::cuc>, "rad"},     {"e", field<&M1046::e>},
    {"cus", field<&M1046::cus>, "rad"},     {"a", field<&M1046::a>, "m1/2"},
    {"toe", field<&M1046::toe>, "s"},       {"cic", field<&M1046::cic>, "rad"},
    {"OMG0", field<&M1046::OMG0>, "π"},     {"cis", field<&M1046::cis>, "rad"},
    {"i0", field<&M1046::i0>, "π"},         {"crc", field<&M1046::crc>, "m"},
    {"omg", field<&M1046::omg>, "π"},       {"OMGd", field<&M1046::OMGd>, "π/s"},
    {"tgd1", field<&M1046::tgd1>, "s"},     {"tgd2", field<&M1046::tgd2>, "s"},
    {"e5b_hs", field<&M1046::e5b_hs>},      {"e5b_dvs", field<&M1046::e5b_dvs>},
    {"e1_hs", field<&M1046::e1_hs>},        {"e1_dvs", field<&M1046::e1_dvs>},
    {"reserved", field<&M1046::reserved>},
};

// ---- MSM4 and MSM7 ----
template <typename R>
const Row<R> kMsmHeaderRows[] = {
    {"staid", field<&R::staid>},     {"epo_t", field<&R::epo_t>},   {"sync", field<&R::sync>},
    {"iods", field<&R::iods>},       {"time_s", field<&R::time_s>}, {"clk_str", field<&R::clk_str>},
    {"clk_ext", field<&R::clk_ext>}, {"smooth", field<&R::smooth>}, {"tint_s", field<&R::tint_s>},
};

using Msm4Sat = LUMO_RTCM3_MSM4_SAT_T;
using Msm7Sat = LUMO_RTCM3_MSM7_SAT_T;
using Msm4Cell = LUMO_RTCM3_MSM4_CELL_T;
using Msm7Cell = LUMO_RTCM3_MSM7_CELL_T;
const Row<Msm4Sat> kMsm4SatelliteRows[] = {{"rng", field<&Msm4Sat::rng>, "ms"}, {"rng_m", field<&Msm4Sat::rng_m>, "ms"}};
const Row<Msm7Sat> kMsm7SatelliteRows[] = {{"rng", field<&Msm7Sat::rng>, "ms"},
                                           {"ex", field<&Msm7Sat::ex>},
                                           {"rng_m", field<&Msm7Sat::rng_m>, "ms"},
                                           {"rate", field<&Msm7Sat::rate>, "m/s"}};
const Row<Msm4Cell> kMsm4SignalRows[] = {{"pse", field<&Msm4Cell::pse>, "ms"},
                                         {"pha", field<&Msm4Cell::pha>, "ms"},
                                         {"lock", field<&Msm4Cell::lock>},
                                         {"half", field<&Msm4Cell::half>},
                                         {"cnr", field<&Msm4Cell::cnr>, "dBHz"}};
const Row<Msm7Cell> kMsm7SignalRows[] = {{"pse", field<&Msm7Cell::pse>, "ms"},
                                         {"pha", field<&Msm7Cell::pha>, "ms"},
                                         {"lock", field<&Msm7Cell::lock>},
                                         {"half", field<&Msm7Cell::half>},
                                         {"cnr", field<&Msm7Cell::cnr>, "dBHz"},
                                         {"rrf", fixed<&Msm7Cell::rrf, kRateDecimals>, "m/s"}};

// One satellite: its own fields, then one node per signal with that signal's cell.
template <typename SatelliteSignals, typename Satellite, std::size_t SatelliteRows, typename Cell,
          std::size_t SignalRows>
void addSatellite(const SatelliteSignals& satellite, const Row<Satellite> (&satelliteRows)[SatelliteRows],
                  const Row<Cell> (&signalRows)[SignalRows], PMSItem* parent) {
  PMSItem* node = PMSModel::addValueItem(QStringLiteral("satid:%1").arg(static_cast<int>(satellite.sat_id)),
                                         pms::groupText(satellite.sig_num + SatelliteRows), parent, QString());
  pms::addRows(satellite.sat, satelliteRows, node);
  const int signalCount = std::min<int>(satellite.sig_num, LUMO_RTCM3_MSM_MAX_SIGS);
  for (int j = 0; j < signalCount; ++j) {
    PMSItem* signal = PMSModel::addValueItem(QStringLiteral("sigid:%1").arg(static_cast<int>(satellite.sig_id[j])),
                                             pms::groupText(SignalRows), node, QString());
    void* cell = nullptr;
    LUMO_List_At(&satellite.cell_list, static_cast<uint64_t>(j), &cell);
    if (cell != nullptr) pms::addRows(*static_cast<const Cell*>(cell), signalRows, signal);
  }
}

// How an MSM record regroups per satellite.
template <typename Record, typename SatelliteSignals>
struct MsmRegrouping {
  int (*transform)(const Record*, SatelliteSignals*, int, uint8_t*);
  int (*clear)(SatelliteSignals*, int);
  void (*fillSatellite)(const SatelliteSignals&, PMSItem*);
  const char* kind;
};

// "name", the header, then the satellites of the record regrouped with their signals.
template <typename Record, typename SatelliteSignals>
void msmTree(const Record& record, const MsmRegrouping<Record, SatelliteSignals>& regrouping, PMSItem* root) {
  addMessageName(record.base.msg_num, regrouping.kind, root);
  PMSModel::fillMSMHeader(record, root);
  const int capacity = std::min<int>(record.sat_num, LUMO_RTCM3_MSM_MAX_SATS);
  std::vector<SatelliteSignals> satellites(static_cast<std::size_t>(std::max(capacity, 1)));
  uint8_t count = 0;
  regrouping.transform(&record, satellites.data(), capacity, &count);
  const int filled = std::min<int>(count, capacity);
  // The signal lists are released however the filling ends.
  struct Release {
    const MsmRegrouping<Record, SatelliteSignals>& regrouping;
    std::vector<SatelliteSignals>& satellites;
    int filled;
    ~Release() { regrouping.clear(satellites.data(), filled); }
  } release{regrouping, satellites, filled};
  PMSItem* list = PMSModel::addValueItem(QStringLiteral("svsize"), pms::listText(count), root, QString());
  for (int i = 0; i < filled; ++i) regrouping.fillSatellite(satellites[i], list);
}

}  // namespace

// Defines PMSModel::fillRTCM<number>: "name" with the message's title, then the rows.
#define PMS_RTCM3_TREE(number, title, rows)                                                 \
  void PMSModel::fillRTCM##number(const LUMO_RTCM3_MSG_##number##_T& record, PMSItem* root) { \
    addMessageName(record.base.msg_num, title, root);                                        \
    pms::addRows(record, rows, root);                                                        \
  }
PMS_RTCM3_TREE(1005, kStationTitle, kStationRows<LUMO_RTCM3_MSG_1005_T>)
PMS_RTCM3_TREE(1013, "System Parameters", k1013Rows)
PMS_RTCM3_TREE(1019, "GPS Ephemeris", k1019Rows)
PMS_RTCM3_TREE(1020, "GLONASS Ephemeris", k1020Rows)
PMS_RTCM3_TREE(1029, "UNICODE text string", k1029Rows)
PMS_RTCM3_TREE(1042, "BDS Ephemeris", k1042Rows)
PMS_RTCM3_TREE(1044, "QZSS Ephemeris", k1044Rows)
PMS_RTCM3_TREE(1046, "Galileo I/NAV", k1046Rows)

void PMSModel::fillRTCM1006(const LUMO_RTCM3_MSG_1006_T& record, PMSItem* root) {
  using R = LUMO_RTCM3_MSG_1006_T;
  static const Row<R> kAntennaHeight[] = {{"ant_h", fixed<&R::ant_h, kCoordinateDecimals>, "m"}};
  addMessageName(record.base.msg_num, kStationTitle, root);
  pms::addRows(record, kStationRows<R>, root);
  pms::addRows(record, kAntennaHeight, root);
}

// One announced message: its id (as stored, present or not) and its two settings.
void PMSModel::fillRTCM1013Message(const LUMO_RTCM3_1013_ENTRY_T& entry, PMSItem* parent) {
  PMSItem* node = addValueItem(QStringLiteral("msgid:%1").arg(static_cast<int>(entry.msgid.value)),
                               pms::groupText(std::size(kEntryRows)), parent, QString());
  pms::addRows(entry, kEntryRows, node);
}

void PMSModel::fillMSMHeader(const LUMO_RTCM3_MSG_MSM4_T& record, PMSItem* root) {
  pms::addRows(record, kMsmHeaderRows<LUMO_RTCM3_MSG_MSM4_T>, root);
}

void PMSModel::fillMSMHeader(const LUMO_RTCM3_MSG_MSM7_T& record, PMSItem* root) {
  pms::addRows(record, kMsmHeaderRows<LUMO_RTCM3_MSG_MSM7_T>, root);
}

void PMSModel::fillMSM4Satellite(const LUMO_RTCM3_MSM4_SAT_SIG_T& satellite, PMSItem* parent) {
  addSatellite(satellite, kMsm4SatelliteRows, kMsm4SignalRows, parent);
}

void PMSModel::fillMSM7Satellite(const LUMO_RTCM3_MSM7_SAT_SIG_T& satellite, PMSItem* parent) {
  addSatellite(satellite, kMsm7SatelliteRows, kMsm7SignalRows, parent);
}

void PMSModel::fillMSM4(const LUMO_RTCM3_MSG_MSM4_T& record, PMSItem* root) {
  static const MsmRegrouping<LUMO_RTCM3_MSG_MSM4_T, LUMO_RTCM3_MSM4_SAT_SIG_T> kRegrouping = {
      LUMO_Transform_RTCM3_MSM42SAT_SIG, LUMO_RTCM3_MSM4_SAT_SIG_Clear, fillMSM4Satellite, "MSM4"};
  msmTree(record, kRegrouping, root);
}

void PMSModel::fillMSM7(const LUMO_RTCM3_MSG_MSM7_T& record, PMSItem* root) {
  static const MsmRegrouping<LUMO_RTCM3_MSG_MSM7_T, LUMO_RTCM3_MSM7_SAT_SIG_T> kRegrouping = {
      LUMO_Transform_RTCM3_MSM72SAT_SIG, LUMO_RTCM3_MSM7_SAT_SIG_Clear, fillMSM7Satellite, "MSM7"};
  msmTree(record, kRegrouping, root);
}
