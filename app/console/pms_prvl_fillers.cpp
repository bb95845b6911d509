// Field trees of the PRVL sentences. After "name", each tree opens with the head of its layout (set/get reply,
// output, query reply, version output or a standard sentence's form), then its table of nodes.
#include <iterator>

#include "pms_model.h"
#include "pms_nmea_nodes.h"
#include "pms_rows.h"

using pms::field;
using pms::Row;
using pms::text;

namespace {

constexpr int kListedVersion = 1;  // outputs show their fields for this message version
constexpr int kVersionWithBuild = 1;  // VER replies of this version carry build date and time
constexpr int kVerShortRows = 2;

QString family() { return QStringLiteral("PRVL"); }

void addName(const char* sentence, PMSItem* root) { pms::addNameNode(QLatin1String(sentence), family(), root); }

void addMessageType(const QString& type, PMSItem* root) {
  PMSModel::addValueItem(QStringLiteral("MsgType"), type, root, QString());
}

// Set/get reply: the reply's type, then either its error code alone or the value fields.
template <typename Record, std::size_t Count>
void setGetTree(const Record& record, const char* sentence, const Row<Record> (&rows)[Count], PMSItem* root) {
  addName(sentence, root);
  addMessageType(PMSModel::messageTypeText(record.msg_type), root);
  if (record.msg_type == LUMO_PRVL_MSG_ERROR) {
    PMSModel::addFieldItem(QStringLiteral("ErrCode"), record.err_code, root, QString());
    return;
  }
  pms::addRows(record, rows, root);
}

template <typename Record>
void addOutputHead(const Record& record, const char* sentence, PMSItem* root) {
  addName(sentence, root);
  addMessageType(QStringLiteral("output"), root);
  PMSModel::addFieldItem(QStringLiteral("MsgVer"), record.msg_ver, root, QString());
}

// Output: the message version; the fields follow for the version this layout describes.
template <typename Record, std::size_t Count>
void outputTree(const Record& record, const char* sentence, const Row<Record> (&rows)[Count], PMSItem* root) {
  addOutputHead(record, sentence, root);
  if (record.msg_ver.value == kListedVersion) pms::addRows(record, rows, root);
}

// An output without a version field (or read as one): always its fields.
template <typename Record, std::size_t Count>
void fixedOutputTree(const Record& record, const char* sentence, const Row<Record> (&rows)[Count],
                     PMSItem* root) {
  addName(sentence, root);
  addMessageType(QStringLiteral("output"), root);
  pms::addRows(record, rows, root);
}

void standardHead(const char* type, PMSItem* root) {
  pms::addNameNode(QStringLiteral("PRVL-") + QLatin1String(type), family(), root);
}

}  // namespace

// Defines PMSModel::fillPRVL<name>: the head of its layout, then the rows.
#define PMS_PRVL_TREE(name, suffix, head, ...)                                                   \
  void PMSModel::fillPRVL##name(const LUMO_PRVL##name##_##suffix##_T& record, PMSItem* root) { \
    using R = LUMO_PRVL##name##_##suffix##_T;                                                  \
    static const Row<R> kRows[] = {__VA_ARGS__};                                               \
    head(record, #name, kRows, root);                                                          \
  }

// ---- Set/get replies ----
PMS_PRVL_TREE(CFGANTENNA, SG, setGetTree, {"Power", field<&R::power>}, {"Mode", field<&R::mode>})
PMS_PRVL_TREE(CFGGEOFENCE, SG, setGetTree, {"Index", field<&R::index>}, {"Status", field<&R::status>},
              {"Reserved", field<&R::reserved>}, {"Shape", field<&R::shape>}, {"Lat0", field<&R::lat0>},
              {"Lon0", field<&R::lon0>}, {"Lat1_Radius", field<&R::lat1_radius>}, {"Lon1", field<&R::lon1>},
              {"Lat2", field<&R::lat2>}, {"Lon2", field<&R::lon2>}, {"Lat3", field<&R::lat3>},
              {"Lon3", field<&R::lon3>})
PMS_PRVL_TREE(CFGJAMMING, SG, setGetTree, {"Mode", field<&R::mode>})
PMS_PRVL_TREE(CFGODO, SG, setGetTree, {"State", field<&R::state>}, {"InitDist", field<&R::init_dist>})
PMS_PRVL_TREE(CFGCAN, SG, setGetTree, {"PortID", field<&R::port_id>}, {"Enable", field<&R::enable>},
              {"FrameFormat", field<&R::frame_format>}, {"Baudrate", field<&R::baudrate>},
              {"DataBaudrate", field<&R::data_baudrate>})
// The port fields of the sentence's longer form are not shown.
PMS_PRVL_TREE(CFGMSGRATE, SG, setGetTree, {"MsgName", text<&R::msg_name>}, {"Rate", field<&R::rate>},
              {"MsgVer", field<&R::msg_ver>})
PMS_PRVL_TREE(CFGSVIN, SG, setGetTree, {"Mode", field<&R::mode>}, {"MinDur", field<&R::min_dur>},
              {"_3DAccLimit", field<&R::acc_limit_3d>}, {"ECEF_X", field<&R::ecef_x>},
              {"ECEF_Y", field<&R::ecef_y>}, {"ECEF_Z", field<&R::ecef_z>})
PMS_PRVL_TREE(CFGRCVRMODE, SG, setGetTree, {"Mode", field<&R::mode>})
PMS_PRVL_TREE(CFGUART, SG, setGetTree, {"Index", field<&R::index>}, {"BaudRate", field<&R::baud_rate>},
              {"DataBit", field<&R::data_bit>}, {"Parity", field<&R::parity>}, {"StopBit", field<&R::stop_bit>},
              {"FlowCtrl", field<&R::flow_ctrl>})
PMS_PRVL_TREE(CFGPPS, SG, setGetTree, {"Index", field<&R::index>}, {"Enable", field<&R::enable>},
              {"Duration", field<&R::duration>}, {"Mode", field<&R::mode>}, {"Polarity", field<&R::polarity>},
              {"Interval", field<&R::interval>})
PMS_PRVL_TREE(CFGPROT, SG, setGetTree, {"PortType", field<&R::port_type>}, {"PortID", field<&R::port_id>},
              {"InputProt", field<&R::input_prot>}, {"OutputProt", field<&R::output_prot>})
// The sentence's only value field, the fix interval, shows as "PortType".
PMS_PRVL_TREE(CFGFIXRATE, SG, setGetTree, {"PortType", field<&R::interval>})
PMS_PRVL_TREE(CFGSBAS, SG, setGetTree, {"Value", field<&R::mask>})
PMS_PRVL_TREE(CFGCNST, SG, setGetTree, {"GPS", field<&R::gps>}, {"GLONASS", field<&R::glonass>},
              {"Galileo", field<&R::galileo>}, {"BDS", field<&R::bds>}, {"QZSS", field<&R::qzss>},
              {"NavIC", field<&R::navic>})
PMS_PRVL_TREE(EGMR, O, setGetTree, {"SN", text<&R::sn>})
PMS_PRVL_TREE(CFGRTCM, SG, setGetTree, {"MSM_Type", field<&R::msm_type>}, {"MSM_Mode", field<&R::msm_mode>},
              {"MSM_ElevThd", field<&R::msm_elev_thd>}, {"MEAS_Flag", field<&R::meas_flag>},
              {"MEAS_Config", field<&R::meas_config>}, {"EPH_Mode", field<&R::eph_mode>})
PMS_PRVL_TREE(CFGNMEATID, SG, setGetTree, {"Main_TalkerID", text<&R::main_talker_id>},
              {"GSV_TalkerID", field<&R::gsv_talker_id>})
PMS_PRVL_TREE(CFGRTK, SG, setGetTree, {"DiffMode", field<&R::diff_mode>}, {"RelMode", field<&R::rel_mode>})
PMS_PRVL_TREE(CFGRA, SG, setGetTree, {"Mask", text<&R::mask>})
PMS_PRVL_TREE(CFGSIGNAL, SG, setGetTree, {"GPS_Sig", field<&R::gps_sig>}, {"GLO_Sig", field<&R::glo_sig>},
              {"GAL_Sig", field<&R::gal_sig>}, {"BDS_Sig", field<&R::bds_sig>}, {"QZS_Sig", field<&R::qzs_sig>},
              {"NAC_Sig", field<&R::nac_sig>})
PMS_PRVL_TREE(CFGSAT, SG, setGetTree, {"SystemID", field<&R::system_id>}, {"SignalID", field<&R::signal_id>},
              {"MaskLow", field<&R::mask_low>}, {"MaskHigh", field<&R::mask_high>})
PMS_PRVL_TREE(CFGRSID, SG, setGetTree, {"ID", field<&R::id>})
PMS_PRVL_TREE(CFGBLD, SG, setGetTree, {"Distance", field<&R::distance>})

// ---- Outputs ----
PMS_PRVL_TREE(JAMMINGSTATUS, O, outputTree, {"Status", field<&R::status>})
PMS_PRVL_TREE(ODO, O, outputTree, {"Time", field<&R::time>}, {"State", field<&R::state>}, {"Dist", field<&R::dist>})
PMS_PRVL_TREE(PVT, O, outputTree, {"TOW", field<&R::tow>}, {"Date", field<&R::date>}, {"Time", field<&R::time>},
              {"Res", field<&R::res>}, {"FixMode", field<&R::fix_mode>}, {"NumSatUsed", field<&R::num_sat_used>},
              {"LeapS", field<&R::leap_s>}, {"Lat", field<&R::lat>}, {"Lon", field<&R::lon>},
              {"Alt", field<&R::alt>}, {"Sep", field<&R::sep>}, {"VelN", field<&R::vel_n>},
              {"VelE", field<&R::vel_e>}, {"VelD", field<&R::vel_d>}, {"Spd", field<&R::spd>},
              {"Heading", field<&R::heading>}, {"HDOP", field<&R::hdop>}, {"PDOP", field<&R::pdop>})
PMS_PRVL_TREE(GNSSTEMP, O, outputTree, {"Time", field<&R::time>}, {"Temp", field<&R::temp>},
              {"Status", field<&R::status>})
PMS_PRVL_TREE(DRCAL, O, outputTree, {"CalState", field<&R::cal_state>}, {"NavType", field<&R::nav_type>})
PMS_PRVL_TREE(DRPVA, O, outputTree, {"Timestamp", field<&R::timestamp>}, {"Time", field<&R::time>},
              {"SolType", field<&R::sol_type>}, {"Lat", field<&R::lat>}, {"Lon", field<&R::lon>},
              {"Alt", field<&R::alt>}, {"Sep", field<&R::sep>}, {"VelN", field<&R::vel_n>},
              {"VelE", field<&R::vel_e>}, {"VelD", field<&R::vel_d>}, {"Spd", field<&R::spd>},
              {"Roll", field<&R::roll>}, {"Pitch", field<&R::pitch>}, {"Heading", field<&R::heading>})
PMS_PRVL_TREE(SVINSTATUS, O, outputTree, {"TOW", field<&R::tow>}, {"Valid", field<&R::state>},
              {"Res0", field<&R::res0>}, {"Res1", field<&R::res1>}, {"Obs", field<&R::obs>},
              {"CfgDur", field<&R::cfg_dur>}, {"MeanX", field<&R::mean_x>}, {"MeanY", field<&R::mean_y>},
              {"MeanZ", field<&R::mean_z>}, {"MeanAcc", field<&R::mean_acc>})
PMS_PRVL_TREE(VEL, O, outputTree, {"Time", field<&R::time>}, {"VelN", field<&R::vel_n>},
              {"VelE", field<&R::vel_e>}, {"VelD", field<&R::vel_d>}, {"GrdSpd", field<&R::grd_spd>},
              {"Spd", field<&R::spd>}, {"Heading", field<&R::heading>}, {"GrdSpdAcc", field<&R::grd_spd_acc>},
              {"SpdAcc", field<&R::spd_acc>}, {"HeadingAcc", field<&R::heading_acc>})
PMS_PRVL_TREE(TXT, O, outputTree, {"TotalNumSen", field<&R::total_num_sen>}, {"SenNum", field<&R::sen_num>},
              {"TextID", field<&R::text_id>}, {"Text", text<&R::text>})
PMS_PRVL_TREE(DOP, O, outputTree, {"TOW", field<&R::tow>}, {"GDOP", field<&R::gdop>}, {"PDOP", field<&R::pdop>},
              {"TDOP", field<&R::tdop>}, {"VDOP", field<&R::vdop>}, {"HDOP", field<&R::hdop>},
              {"NDOP", field<&R::ndop>}, {"EDOP", field<&R::edop>})
PMS_PRVL_TREE(PL, O, outputTree, {"TOW", field<&R::tow>}, {"TMIR", field<&R::tmir>}, {"Res1", field<&R::res1>},
              {"Res2", field<&R::res2>}, {"PL_PosN", field<&R::pl_pos_n>}, {"PL_PosE", field<&R::pl_pos_e>},
              {"PL_PosD", field<&R::pl_pos_d>}, {"PL_VelN", field<&R::pl_vel_n>},
              {"PL_VelE", field<&R::pl_vel_e>}, {"PL_VelD", field<&R::pl_vel_d>}, {"Res3", field<&R::res3>},
              {"Res4", field<&R::res4>}, {"PL_Time", field<&R::pl_time>})
PMS_PRVL_TREE(SPOOFINGSTATUS, O, outputTree, {"Status", field<&R::status>})
PMS_PRVL_TREE(TAR, O, outputTree, {"Time", field<&R::time>}, {"Quality", field<&R::quality>},
              {"Res", field<&R::res>}, {"Length", field<&R::length>}, {"Pitch", field<&R::pitch>},
              {"Roll", field<&R::roll>}, {"Heading", field<&R::heading>}, {"Acc_Pitch", field<&R::acc_pitch>},
              {"Acc_Roll", field<&R::acc_roll>}, {"Acc_Heading", field<&R::acc_heading>},
              {"UsedSV", field<&R::used_sv>})

// ---- Outputs without a version, and the reply that shows as one ----
PMS_PRVL_TREE(CFGNMEADP, SG, fixedOutputTree, {"UTC_DP", field<&R::utc_dp>}, {"POS_DP", field<&R::pos_dp>},
              {"ALT_DP", field<&R::alt_dp>}, {"DOP_DP", field<&R::dop_dp>}, {"SPD_DP", field<&R::spd_dp>},
              {"COG_DP", field<&R::cog_dp>})
PMS_PRVL_TREE(INS, O, fixedOutputTree, {"Timestamp", field<&R::timestamp>}, {"SolType", field<&R::sol_type>},
              {"Lat", field<&R::lat>}, {"Lon", field<&R::lon>}, {"Height", field<&R::height>},
              {"VEL_N", field<&R::vel_n>}, {"VEL_E", field<&R::vel_e>}, {"VEL_D", field<&R::vel_d>},
              {"Roll", field<&R::roll>}, {"Pitch", field<&R::pitch>}, {"Yaw", field<&R::yaw>})

// ---- Outputs whose fields depend on the version ----

void PMSModel::fillPRVLANTENNASTATUS(const LUMO_PRVLANTENNASTATUS_O_T& record, PMSItem* root) {
  using R = LUMO_PRVLANTENNASTATUS_O_T;
  // Version 1: status and power indication (1st, 3rd field); 2: both antennas (1st to 4th); 3: status, power
  // and mode indication (1st, 3rd, 5th).
  static const Row<R> kVersion1[] = {{"Status", field<&R::ant1_status>}, {"PowerInd", field<&R::ant1_power_ind>}};
  static const Row<R> kVersion2[] = {{"Ant1Status", field<&R::ant1_status>},
                                     {"Ant1PowerInd", field<&R::ant1_power_ind>},
                                     {"Ant2Status", field<&R::ant2_status>},
                                     {"Ant2PowerInd", field<&R::ant2_power_ind>}};
  static const Row<R> kVersion3[] = {{"AntStatus", field<&R::ant1_status>},
                                     {"AntPowerInd", field<&R::ant1_power_ind>},
                                     {"ModeInd", field<&R::mode_ind>}};
  addOutputHead(record, "ANTENNASTATUS", root);
  switch (record.msg_ver.value) {
    case 1: pms::addRows(record, kVersion1, root); break;
    case 2: pms::addRows(record, kVersion2, root); break;
    case 3: pms::addRows(record, kVersion3, root); break;
    default: break;
  }
}

void PMSModel::fillPRVLEPE(const LUMO_PRVLEPE_O_T& record, PMSItem* root) {
  using R = LUMO_PRVLEPE_O_T;
  // Version 1 carries the horizontal and vertical error in the first two fields.
  static const Row<R> kVersion1[] = {{"EPE_Hori", field<&R::epe_north>}, {"EPE_Vert", field<&R::epe_east>}};
  static const Row<R> kVersion2[] = {{"EPE_North", field<&R::epe_north>}, {"EPE_East", field<&R::epe_east>},
                                     {"EPE_Down", field<&R::epe_down>},   {"EPE_2D", field<&R::epe_2d>},
                                     {"EPE_3D", field<&R::epe_3d>}};
  addOutputHead(record, "EPE", root);
  switch (record.msg_ver.value) {
    case 1: pms::addRows(record, kVersion1, root); break;
    case 2: pms::addRows(record, kVersion2, root); break;
    default: break;
  }
}

void PMSModel::fillPRVLGEOFENCESTATUS(const LUMO_PRVLGEOFENCESTATUS_O_T& record, PMSItem* root) {
  using R = LUMO_PRVLGEOFENCESTATUS_O_T;
  static const Row<R> kRows[] = {{"Time", field<&R::time>},     {"State1", field<&R::state1>},
                                 {"State2", field<&R::state2>}, {"State3", field<&R::state3>},
                                 {"State4", field<&R::state4>}};
  addOutputHead(record, "GEOFENCESTATUS", root);
  if (record.msg_ver.value == kListedVersion) {
    pms::addRows(record, kRows, root);
  } else {
    addValueItem(QStringLiteral("unsupport"), QStringLiteral("GEOFENCESTATUS"), root, family());
  }
}

// Version output: the version type as text, then two texts, or four for version 1.
void PMSModel::fillPRVLVER(const LUMO_PRVLVER_O_T& record, PMSItem* root) {
  using R = LUMO_PRVLVER_O_T;
  static const Row<R> kRows[] = {{"VerName", text<&R::ver_name>},
                                 {"VerStr", text<&R::ver_str>},
                                 {"BuildDate", text<&R::build_date>},
                                 {"BuildTime", text<&R::build_time>}};
  addName("VER", root);
  addMessageType(QStringLiteral("output"), root);
  addValueItem(QStringLiteral("MsgVer"), QString::number(record.ver_type.value), root, QString());
  pms::addRows(record, kRows, record.ver_type.value == kVersionWithBuild ? std::size(kRows) : kVerShortRows, root);
}

// ---- Query replies ----

void PMSModel::fillPRVLVERNO(const LUMO_PRVLVERNO_Q_T& record, PMSItem* root) {
  using R = LUMO_PRVLVERNO_Q_T;
  static const Row<R> kMainVersion[] = {{"Type", "MainVer"},
                                        {"VerStr", text<&R::ver_str>},
                                        {"BuildDate", text<&R::build_date>},
                                        {"BuildTime", text<&R::build_time>}};
  static const Row<R> kSubVersion[] = {{"SubVerStr", text<&R::ver_str>}};
  addName("VERNO", root);
  addMessageType(QStringLiteral("query"), root);
  if (!record.ok) {
    addValueItem(QStringLiteral("ErrCode"), QString::number(record.err_code.value), root, QString());
  } else if (record.main_version) {
    pms::addRows(record, kMainVersion, root);
  } else {
    pms::addRows(record, kSubVersion, root);
  }
}

void PMSModel::fillPRVLUNIQID(const LUMO_PRVLUNIQID_Q_T& record, PMSItem* root) {
  using R = LUMO_PRVLUNIQID_Q_T;
  static const Row<R> kRows[] = {{"Length", field<&R::length>}, {"ID", text<&R::id>}};
  addName("UNIQID", root);
  addMessageType(QStringLiteral("query"), root);
  if (record.ok) {
    pms::addRows(record, kRows, root);
  } else {
    addFieldItem(QStringLiteral("ErrCode"), record.err_code, root, QString());
  }
}

// ---- Standard sentences in PRVL form: the standard tree's nodes after "name" ----

void PMSModel::fillPRVLGGA(const LUMO_PRVLGGA_O_T& record, PMSItem* root) {
  standardHead("GGA", root);
  pms::addGGANodes(record.nmea, root);
}

void PMSModel::fillPRVLGSA(const LUMO_PRVLGSA_O_T& record, PMSItem* root) {
  standardHead("GSA", root);
  pms::addGSANodes(record.nmea, root);
}

// The system of "signalId" is that of the embedded sentence's talker (such as GP of "GPGSV").
void PMSModel::fillPRVLGSV(const LUMO_PRVLGSV_O_T& record, PMSItem* root) {
  standardHead("GSV", root);
  addFieldItem(QStringLiteral("MsgVer"), record.msg_ver, root, QString());
  pms::addGSVNodes(record.nmea, root);
}

void PMSModel::fillPRVLRMC(const LUMO_PRVLRMC_O_T& record, PMSItem* root) {
  standardHead("RMC", root);
  pms::addRMCNodes(record.nmea, root);
}
