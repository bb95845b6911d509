// Field trees of the message 999 sub-types.
#include <QtGlobal>
#include <algorithm>
#include <bitset>
#include <iterator>

#include "pms_model.h"
#include "pms_nmea_nodes.h"
#include "pms_rows.h"

using pms::field;
using pms::fixed;
using pms::Row;

namespace {

// Decimals of the fixed-notation values, by the field's resolution.
constexpr int kTenths = 1;
constexpr int kHundredths = 2;
constexpr int kThousandths = 3;
constexpr int kTenThousandths = 4;
constexpr int kMillionths = 6;

constexpr const char* kPvtTitle = "Receiver PVT";  // of PVT, EPVT and POSQM alike
constexpr int kFirstMaskMetrics = 32;  // SIGQM2 metrics of the first mask; the second mask adds as many
constexpr int kStgsvSatelliteFields = 5;
constexpr uint8_t kAsVersionedList = 63;  // RFS anti-spoofing format with a versioned list
constexpr int kAsVersionedKeys = 4;       // its format, version, constellation mask and list length
constexpr uint16_t kProtectionLevelMask = 1u << 0;  // POSQM: bit 0 flags the horizontal protection level

void addSubTypeName(const char* name, uint32_t subType, const char* title, PMSItem* root) {
  pms::addNameNode(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(subType), QLatin1String(title), root);
}

int bitCount(uint64_t value) { return static_cast<int>(std::bitset<64>(value).count()); }

// How the entries of a list are named: all alike, or by their index after the name.
enum class Naming { kSame, kNumbered };

QString entryName(const char* name, Naming naming, int index) {
  return naming == Naming::kNumbered ? QLatin1String(name) + QString::number(index) : QString::fromLatin1(name);
}

// Appends `count` fields (at most `capacity`) below parent.
template <typename Field>
void addList(const char* name, Naming naming, const Field* fields, int count, int capacity, PMSItem* parent) {
  const int shown = std::clamp(count, 0, capacity);
  for (int i = 0; i < shown; ++i) PMSModel::addFieldItem(entryName(name, naming, i), fields[i], parent, QString());
}

// Appends one node per set bit of `mask` among the first `slotCount`, in bit order: the slot of that bit.
template <typename Field>
void addMaskedSlots(const char* name, Naming naming, uint64_t mask, const Field* slot, int slotCount, PMSItem* parent) {
  int index = 0;
  for (int bit = 0; bit < slotCount; ++bit) {
    if ((mask >> bit) & 1u) PMSModel::addFieldItem(entryName(name, naming, index++), slot[bit], parent, QString());
  }
}

// ---- AUX ----
using Aux = LUMO_RTCM3_MSG_999_AUX_T;
const Row<Aux> kAuxRows[] = {
    {"type_id", field<&Aux::type_id>},
    {"datas", [](const Aux& r) -> QVariant { return pms::listText(r.data_num); }, "",
     [](const Aux& r, PMSItem* node) {
       addList("data", Naming::kSame, r.data, r.data_num, LUMO_RTCM3_999_AUX_WORDS, node);
     }},
};

// ---- EPVT ----
using Epvt = LUMO_RTCM3_MSG_999_EPVT_T;
// The parser keeps whole seconds in "tow"; the two optional values after the clock drift have no node.
const Row<Epvt> kEpvtRows[] = {
    {"sta_id", field<&Epvt::sta_id>},
    {"itrf_ry", field<&Epvt::itrf_ry>},
    {"qlty_ind", field<&Epvt::qlty_ind>},
    {"status", field<&Epvt::status>, "RMC A/V field"},
    {"fix_freq_md", field<&Epvt::fix_freq_md>},
    {"fix_itgrt", field<&Epvt::fix_itgrt>},
    {"rfu", field<&Epvt::rfu>},
    {"num_sat_use", field<&Epvt::num_sat_use>},
    {"num_sat_view", field<&Epvt::num_sat_view>},
    {"hdop", fixed<&Epvt::hdop, kTenths>},
    {"vdop", fixed<&Epvt::vdop, kTenths>},
    {"pdop", fixed<&Epvt::pdop, kTenths>},
    {"geo_sep", field<&Epvt::geo_sep>, "m"},
    {"age_diff", field<&Epvt::age_diff>, "ms"},
    {"diff_sta_id", field<&Epvt::diff_sta_id>},
    {"tme_id", field<&Epvt::tme_id>},
    {"tme_vldty", field<&Epvt::tme_vldty>},
    {"tow", field<&Epvt::tow>, "s"},
    {"wk_num", field<&Epvt::wk_num>},
    {"leaps", field<&Epvt::leaps>, "s"},
    {"lat", fixed<&Epvt::lat, kThousandths>, "arcsec"},
    {"lon", fixed<&Epvt::lon, kThousandths>, "arcsec"},
    {"height", fixed<&Epvt::height, kTenths>, "m"},
    {"vel_hor", fixed<&Epvt::vel_hor, kHundredths>, "m/s"},
    {"vel_ver", fixed<&Epvt::vel_ver, kHundredths>, "m/s"},
    {"crs_agl", fixed<&Epvt::crs_agl, kTenths>, "deg"},
    {"prot_lv_hor", fixed<&Epvt::prot_lv_hor, kHundredths>, "m"},
    {"prot_lv_ver", fixed<&Epvt::prot_lv_ver, kHundredths>, "m"},
    {"prot_lv_agl", fixed<&Epvt::prot_lv_agl, kHundredths>, "m"},
    {"recv_clk_bias", field<&Epvt::recv_clk_bias>, "mm"},
    {"recv_clk_drift", field<&Epvt::recv_clk_drift>, "cm/s"},
};

// ---- PVT ----
using Pvt = LUMO_RTCM3_MSG_999_PVT_T;
// The parser keeps whole seconds in "epo_t".
const Row<Pvt> kPvtRows[] = {
    {"sta_id", field<&Pvt::sta_id>},
    {"itrf_ry", field<&Pvt::itrf_ry>},
    {"qlty_ind", field<&Pvt::qlty_ind>},
    {"num_sat_use", field<&Pvt::num_sat_use>},
    {"num_sat_view", field<&Pvt::num_sat_view>},
    {"hdop", fixed<&Pvt::hdop, kTenths>},
    {"vdop", fixed<&Pvt::vdop, kTenths>},
    {"pdop", fixed<&Pvt::pdop, kTenths>},
    {"geo_sep", field<&Pvt::geo_sep>, "m"},
    {"age_diff", field<&Pvt::age_diff>},
    {"diff_sta_id", field<&Pvt::diff_sta_id>},
    {"tme_id", field<&Pvt::tme_id>},
    {"epo_t", field<&Pvt::epo_t>, "s"},
    {"wk_num", field<&Pvt::wk_num>, "week"},
    {"leap_s", field<&Pvt::leap_s>, "s"},
    {"pos_ecef_x", fixed<&Pvt::pos_ecef_x, kTenThousandths>, "m"},
    {"pos_ecef_y", fixed<&Pvt::pos_ecef_y, kTenThousandths>, "m"},
    {"pos_ecef_z", fixed<&Pvt::pos_ecef_z, kTenThousandths>, "m"},
    {"vec_ecef_x", fixed<&Pvt::vec_ecef_x, kMillionths>, "m/s"},
    {"vec_ecef_y", fixed<&Pvt::vec_ecef_y, kMillionths>, "m/s"},
    {"vec_ecef_z", fixed<&Pvt::vec_ecef_z, kMillionths>, "m/s"},
};

// ---- POSQM ----
using Posqm = LUMO_RTCM3_MSG_999_POSQM_T;
const Row<Posqm> kPosqmRows[] = {
    {"epo_t", field<&Posqm::epo_t>, "s"},
    {"tme_id", field<&Posqm::tme_id>},
    {"pos_qlty_mtc_mask", field<&Posqm::pos_qlty_mtc_mask>},
};

// ---- IFB ----
using Ifb = LUMO_RTCM3_MSG_999_IFB_T;
int ifbValueCount(const Ifb& r) { return r.bias_num * r.ifb_num * r.type_num; }
const Row<Ifb> kIfbRows[] = {
    {"tow", field<&Ifb::tow>},
    {"bias_msk", field<&Ifb::bias_msk>},
    {"ifb_msk", field<&Ifb::ifb_msk>},
    {"type_msk", field<&Ifb::type_msk>},
    {"values", [](const Ifb& r) -> QVariant { return pms::listText(ifbValueCount(r)); }},
};

// ---- RCC ----
using Rcc = LUMO_RTCM3_MSG_999_RCC_T;
constexpr int kBytesPerWord = 4;
constexpr int kWordBitsPerByte = 8;

// The configuration words as characters: each word's bytes from the least significant on, as Latin-1.
QString configurationText(const Rcc& r) {
  const int words = std::min<int>(r.word_num, LUMO_RTCM3_999_RCC_WORDS);
  QString text;
  text.reserve(words * kBytesPerWord);
  for (int j = 0; j < words; ++j) {
    for (int byte = 0; byte < kBytesPerWord; ++byte) {
      text.append(QChar::fromLatin1(static_cast<char>(r.cfg_word[j].value >> (byte * kWordBitsPerByte))));
    }
  }
  return text;
}

const Row<Rcc> kRccRows[] = {
    {"resp_id", field<&Rcc::resp_id>},
    {"cfg_blck", field<&Rcc::cfg_blck>},
    {"cfg_page_num", field<&Rcc::cfg_page_num>},
    {"has_next", field<&Rcc::has_next>},
    {"w_flag", field<&Rcc::w_flag>},
    {"cfg_page_msk", field<&Rcc::cfg_page_msk>},
    {"cfg_word", [](const Rcc& r) -> QVariant { return configurationText(r); }},
    {"words", [](const Rcc& r) -> QVariant { return pms::listText(r.word_num); }, "",
     [](const Rcc& r, PMSItem* node) {
       addList("word_", Naming::kNumbered, r.cfg_word, r.word_num, LUMO_RTCM3_999_RCC_WORDS, node);
     }},
};

// ---- RFS ----
using Rfs = LUMO_RTCM3_MSG_999_RFS_T;
const Row<Rfs> kRfsRows[] = {{"tow", field<&Rfs::tow>}, {"status_msk", field<&Rfs::status_msk>}};

// The group nodes, each shown when its bit of "status_msk" is set. The power and AGC lists show the slots of
// the set bits of their validity masks, in bit order.
const Row<Rfs> kCwRows[] = {
    {"cw_if_msk", field<&Rfs::cw_if_msk>},
    {"cw_cnf_sta_msk", field<&Rfs::cw_cnf_sta_msk>},
    {"cw_cons_msk", field<&Rfs::cw_cons_msk>},
    {"cw_valid_msk", field<&Rfs::cw_valid_msk>},
    {"cw_pwr", [](const Rfs& r) -> QVariant { return pms::listText(bitCount(r.cw_valid_msk.value)); }, "",
     [](const Rfs& r, PMSItem* node) {
       addMaskedSlots("cw_pwr", Naming::kSame, r.cw_valid_msk.value, r.cw_pwr, LUMO_RTCM3_999_RFS_CW_SLOTS, node);
     }},
};
const Row<Rfs> kAgcRows[] = {
    {"agc_valid_msk", field<&Rfs::agc_valid_msk>},
    {"agc_data", [](const Rfs& r) -> QVariant { return pms::listText(bitCount(r.agc_valid_msk.value)); }, "",
     [](const Rfs& r, PMSItem* node) {
       addMaskedSlots("agc_data_", Naming::kNumbered, r.agc_valid_msk.value, r.agc_data, LUMO_RTCM3_999_RFS_AGC_SLOTS,
                      node);
     }},
};
const Row<Rfs> kWbjRows[] = {{"wbj_jamming_dtcd", field<&Rfs::wbj_jamming_dtcd>}, {"wbj_res", field<&Rfs::wbj_res>}};
const Row<Rfs> kNfdRows[] = {
    {"nfd_ddc", [](const Rfs&) -> QVariant { return pms::listText(LUMO_RTCM3_999_RFS_NFD_VALUES); }, "",
     [](const Rfs& r, PMSItem* node) {
       addList("nfd_ddc_", Naming::kNumbered, r.nfd_ddc, LUMO_RTCM3_999_RFS_NFD_VALUES, LUMO_RTCM3_999_RFS_NFD_VALUES,
               node);
     }},
};
const Row<Rfs> kAsdRows[] = {{"asd_pwr_swt", field<&Rfs::asd_pwr_swt>},
                             {"asd_op_mde", field<&Rfs::asd_op_mde>},
                             {"asd_rf_path", field<&Rfs::asd_rf_path>},
                             {"asd_sta", field<&Rfs::asd_sta>}};
const Row<Rfs> kAsVersionedRows[] = {{"as_format_ver", field<&Rfs::as_format_ver>},
                                     {"as_cons_msk", field<&Rfs::as_cons_msk>},
                                     {"as_lst_len", field<&Rfs::as_lst_len>}};

// Anti-spoofing: the format; for the versioned format its head and the long list, otherwise the short list of
// as many entries as the format's value. The entries follow the list node inside the group.
void addAntiSpoofing(const Rfs& r, PMSItem* root) {
  const uint8_t format = r.as_format.value;
  const bool versioned = format == kAsVersionedList;
  const int entries = versioned ? r.as_lst_len.value : format;
  PMSItem* group = PMSModel::addValueItem(QStringLiteral("Anti-spoofing data "),
                                          QStringLiteral("{} %1 Keys").arg(versioned ? entries + kAsVersionedKeys
                                                                                     : format + 1),
                                          root, QString());
  PMSModel::addFieldItem(QStringLiteral("as_format"), r.as_format, group, QString());
  if (versioned) pms::addRows(r, kAsVersionedRows, group);
  PMSModel::addValueItem(QStringLiteral("as_lst_flds"), pms::listText(entries), group, QString());
  addList("as_lst_flds_", Naming::kNumbered, versioned ? r.as_lst_flds : r.as_fmt_flds, entries,
          LUMO_RTCM3_999_RFS_AS_LIST, group);
}

// ---- RSS ----
using Rss = LUMO_RTCM3_MSG_999_RSS_T;
const Row<Rss> kRssRows[] = {
    {"tow", field<&Rss::tow>, "s"},
    {"week", field<&Rss::week>, "week"},
    {"leaps", field<&Rss::leaps>, "s"},
    {"safety_info", field<&Rss::safety_info>},
    {"proto_ver", field<&Rss::proto_ver>},
    {"firm_ver", field<&Rss::firm_ver>},
    {"safe_state", field<&Rss::safe_state>},
    {"sis_error_code", field<&Rss::sis_error_code>},
    {"hw_error_code", field<&Rss::hw_error_code>},
    {"pps_status", field<&Rss::pps_status>},
    {"time_validity", field<&Rss::time_validity>},
    {"cons_alm_msk", field<&Rss::cons_alm_msk>},
    {"mon_alm_msk", field<&Rss::mon_alm_msk>},
    {"cons_msk", field<&Rss::cons_msk>},
    {"mf_const_mask", field<&Rss::mf_const_mask>},
    {"nco_clk_dft", field<&Rss::nco_clk_dft>, "hz"},
    {"bst_sat_type", field<&Rss::bst_sat_type>},
    {"sat_nv_msk", field<&Rss::sat_nv_msk>},
};

// ---- SIGQM2 ----
using Sigqm2 = LUMO_RTCM3_MSG_999_SIGQM2_T;

// One node per satellite, holding its metric slots that were read.
void addQualitySatellites(const Sigqm2& r, PMSItem* list) {
  const int satellites = std::min<int>(r.satsize, LUMO_RTCM3_999_SATELLITES);
  const int metrics = r.qlty_mtc ? LUMO_RTCM3_999_SIGQM2_METRICS : kFirstMaskMetrics;
  for (int i = 0; i < satellites; ++i) {
    PMSItem* satellite =
        PMSModel::addValueItem(QStringLiteral("satid"), QString::number(r.satid[i]), list, QString());
    for (int k = 0; k < metrics; ++k) {
      if (r.mtc_v[i][k].present) {
        PMSModel::addFieldItem(QStringLiteral("mtc_v%1").arg(k), r.mtc_v[i][k], satellite, QString());
      }
    }
  }
}

const Row<Sigqm2> kSigqm2Rows[] = {
    {"tow", field<&Sigqm2::tow>, "ms"},
    {"gnss_id", field<&Sigqm2::gnss_id>},
    {"sat_mask", field<&Sigqm2::sat_mask>},
    {"satsize", [](const Sigqm2& r) -> QVariant { return pms::listText(r.satsize); }, "", addQualitySatellites},
    {"mtc_msk", field<&Sigqm2::mtc_msk>},
    {"qlty_mtc", [](const Sigqm2& r) -> QVariant { return QString::number(r.qlty_mtc); }},
};

// ---- STGSV ----
using Stgsv = LUMO_RTCM3_MSG_999_STGSV_T;
using StgsvSatellite = LUMO_RTCM3_999_STGSV_SAT_T;
const Row<StgsvSatellite> kStgsvSatelliteRows[] = {
    {"ele", field<&StgsvSatellite::ele>},       {"azi", field<&StgsvSatellite::azi>},
    {"b1_CN0", field<&StgsvSatellite::b1_CN0>}, {"b2_CN0", field<&StgsvSatellite::b2_CN0>},
    {"b3_CN0", field<&StgsvSatellite::b3_CN0>},
};
static_assert(std::size(kStgsvSatelliteRows) == kStgsvSatelliteFields, "five fields per satellite");

// One node per satellite with the first "field count" of its five fields.
void addViewSatellites(const Stgsv& r, PMSItem* list) {
  const int satellites = std::min<int>(r.sat_num, LUMO_RTCM3_999_SATELLITES);
  const int fields = std::min<int>(r.fld_num, kStgsvSatelliteFields);
  for (int i = 0; i < satellites; ++i) {
    PMSItem* satellite = PMSModel::addValueItem(QStringLiteral("satid:%1").arg(static_cast<int>(r.satids[i])),
                                                pms::groupText(r.fld_num), list, QString());
    pms::addRows(r.sat[i], kStgsvSatelliteRows, static_cast<std::size_t>(fields), satellite);
  }
}

const Row<Stgsv> kStgsvRows[] = {
    {"tow", field<&Stgsv::tow>},
    {"sat_mask", field<&Stgsv::sat_mask>},
    {"gnss_id", field<&Stgsv::gnss_id>},
    {"flds_msk", field<&Stgsv::flds_msk>},
    {"mlty_msg_ind", field<&Stgsv::mlty_msg_ind>},
    {"satids", [](const Stgsv& r) -> QVariant { return pms::listText(r.sat_num); }, "", addViewSatellites},
};

// ---- STGSA ----
using Stgsa = LUMO_RTCM3_MSG_999_STGSA_T;

// Per band of "band_msk": its satellite mask, then a node listing its satellites.
void addBands(const Stgsa& r, PMSItem* list) {
  for (int band = 0; band < LUMO_RTCM3_999_STGSA_BANDS; ++band) {
    if (!((r.band_msk.value >> band) & 1u)) continue;
    PMSModel::addFieldItem(QStringLiteral("sat_mask_%1").arg(band), r.sat_mask[band], list, QString());
    PMSItem* node = PMSModel::addValueItem(QStringLiteral("band%1 ").arg(band + 1), pms::listText(r.bandsize[band]),
                                           list, QString());
    const int satellites = std::min<int>(r.bandsize[band], LUMO_RTCM3_999_SATELLITES);
    for (int i = 0; i < satellites; ++i) {
      PMSModel::addValueItem(QStringLiteral("satid"), QString::number(r.satid[band][i]), node, QString());
    }
  }
}

const Row<Stgsa> kStgsaRows[] = {
    {"tow", field<&Stgsa::tow>, "ms"},
    {"gnss_id", field<&Stgsa::gnss_id>},
    {"mode ", field<&Stgsa::mode>},
    {"fix_mode ", field<&Stgsa::fix_mode>},
    {"band_msk", field<&Stgsa::band_msk>},
    {"hdop", fixed<&Stgsa::hdop, kTenths>},
    {"vdop", fixed<&Stgsa::vdop, kTenths>},
    {"pdop", fixed<&Stgsa::pdop, kTenths>},
    {"mlty_msg_ind", field<&Stgsa::mlty_msg_ind>},
    {"bandsize",
     [](const Stgsa& r) -> QVariant {
       return pms::listText(std::count_if(std::begin(r.bandsize), std::end(r.bandsize), [](uint8_t n) { return n; }));
     },
     "", addBands},
};

}  // namespace

// Defines PMSModel::fill999<name>: "name" with the sub-type and its title, then the rows.
#define PMS_RTCM999_TREE(name, title, rows)                                                       \
  void PMSModel::fill999##name(const LUMO_RTCM3_MSG_999_##name##_T& record, PMSItem* root) {    \
    addSubTypeName(#name, record.base.sub_type, title, root);                                     \
    pms::addRows(record, rows, root);                                                             \
  }
PMS_RTCM999_TREE(AUX, "Auxiliary message", kAuxRows)
PMS_RTCM999_TREE(EPVT, kPvtTitle, kEpvtRows)
PMS_RTCM999_TREE(PVT, kPvtTitle, kPvtRows)
PMS_RTCM999_TREE(RCC, "Receiver Configuration and Control", kRccRows)
PMS_RTCM999_TREE(RSS, "Receiver Status and Safety", kRssRows)
PMS_RTCM999_TREE(STGSV, "GNSS Satellites in View", kStgsvRows)
PMS_RTCM999_TREE(STGSA, "GNSS DOP and Active Satellites", kStgsaRows)

// The horizontal protection level is the metric of mask bit 0, held in slot 0.
void PMSModel::fill999POSQM(const LUMO_RTCM3_MSG_999_POSQM_T& record, PMSItem* root) {
  addSubTypeName("POSQM", record.base.sub_type, kPvtTitle, root);
  pms::addRows(record, kPosqmRows, root);
  if (record.pos_qlty_mtc_mask.value & kProtectionLevelMask) {
    addFieldItem(QStringLiteral("pro_lv_hor"), record.pos_qlty_mtc[0], root, QString());
  }
}

// The values follow their list node as its siblings.
void PMSModel::fill999IFB(const LUMO_RTCM3_MSG_999_IFB_T& record, PMSItem* root) {
  addSubTypeName("IFB", record.base.sub_type, "Inter Frequency Biases", root);
  pms::addRows(record, kIfbRows, root);
  addList("value", Naming::kSame, record.value, ifbValueCount(record), LUMO_RTCM3_999_IFB_VALUES, root);
}

void PMSModel::fill999RFS(const LUMO_RTCM3_MSG_999_RFS_T& record, PMSItem* root) {
  addSubTypeName("RFS", record.base.sub_type, "RF Status", root);
  pms::addRows(record, kRfsRows, root);
  const auto group = [root](const char* name, const char* summary) {
    return addValueItem(QString::fromLatin1(name), QString::fromLatin1(summary), root, QString());
  };
  if (record.cw_grp) pms::addRows(record, kCwRows, group("CW data", "{} 5 Keys"));
  if (record.agc_grp) pms::addRows(record, kAgcRows, group("AGC data", "{} 2 Keys"));
  if (record.wbj_grp) pms::addRows(record, kWbjRows, group("WBJ/IFM data", "{} 2 Keys"));
  if (record.nfd_grp) pms::addRows(record, kNfdRows, group("Noise floor data ", "{} 1 Keys"));
  if (record.asd_grp) pms::addRows(record, kAsdRows, group("Antenna sensing data ", "{} 4 Keys"));
  if (record.as_grp) addAntiSpoofing(record, root);
}

// The second metric mask is shown only when the first announces it.
void PMSModel::fill999SIGQM2(const LUMO_RTCM3_MSG_999_SIGQM2_T& record, PMSItem* root) {
  addSubTypeName("SIGQM2", record.base.sub_type, "Signal Quality Metrics 2", root);
  pms::addRows(record, kSigqm2Rows, root);
  if (record.qlty_mtc) addFieldItem(QStringLiteral("mtc_msk2"), record.mtc_msk2, root, QString());
  addFieldItem(QStringLiteral("mult_msg_ind"), record.mult_msg_ind, root, QString());
}

