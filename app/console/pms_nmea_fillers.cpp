// Field trees of the nine standard NMEA sentences.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "pms_model.h"
#include "pms_nmea_nodes.h"
#include "pms_rows.h"

using pms::character;
using pms::field;
using pms::rawText;
using pms::Row;

namespace {

constexpr int kTalkerOffset = 1;  // the talker follows the "$"
constexpr int kTalkerLength = 2;

// The talker of a sentence: the two characters after its "$".
QString talkerOf(const LUMO_NMEA_Base_T& base) {
  const char* talker = base.text + kTalkerOffset;
  return QString::fromLatin1(talker, static_cast<int>(strnlen(talker, kTalkerLength)));
}

void addSentenceName(const char* type, const LUMO_NMEA_Base_T& base, PMSItem* root) {
  pms::addNameNode(QStringLiteral("NMEA-") + QLatin1String(type), talkerOf(base), root);
}

QString systemIdText(unsigned systemId) {
  return QString::fromStdString(PMSModel::systemMaskText(static_cast<unsigned>(LUMO_Get_NMEA_SYS(systemId))));
}

// ---- GGA ----
using Gga = LUMO_NMEA_GGA_T;
const Row<Gga> kGgaRows[] = {
    {"time", rawText<&Gga::time>},
    {"lat", rawText<&Gga::lat>},
    {"NS", character<&Gga::NS>},
    {"lon", rawText<&Gga::lon>},
    {"EW", character<&Gga::EW>},
    {"quality",
     [](const Gga& r) -> QVariant { return QString::fromStdString(PMSModel::ggaQualityText(r.quality.value)); }},
    {"numSV", field<&Gga::numSV>},
    {"HDOP", field<&Gga::HDOP>},
    {"alt", field<&Gga::alt>, "m"},
    {"altUnit", character<&Gga::altUnit>},
    {"sep", field<&Gga::sep>, "m"},
    {"sepUnit", character<&Gga::sepUnit>},
    {"diffAge", field<&Gga::diffAge>, "s"},
    {"diffStation", field<&Gga::diffStation>},
};

// ---- GLL ----
using Gll = LUMO_NMEA_GLL_T;
const Row<Gll> kGllRows[] = {
    {"lat", rawText<&Gll::lat>},       {"NS", character<&Gll::NS>},         {"lon", rawText<&Gll::lon>},
    {"EW", character<&Gll::EW>},       {"time", rawText<&Gll::time>},       {"status", character<&Gll::status>},
    {"posMode", character<&Gll::posMode>},
};

// ---- GNS ----
using Gns = LUMO_NMEA_GNS_T;
// The systems of the mode field's characters, by position; the seventh has no name.
const char* const kModeSlotNames[LUMO_NMEA_GNS_MODE_SLOTS] = {" GP", " GL", " GA", " GB", " GQ", " GI", ""};

const Row<Gns> kGnsRows[] = {
    {"time", rawText<&Gns::time>},
    {"lat", rawText<&Gns::lat>},
    {"NS", character<&Gns::NS>},
    {"lon", rawText<&Gns::lon>},
    {"EW", character<&Gns::EW>},
    {"posMode",
     [](const Gns& r) -> QVariant {
       return pms::listText(std::count_if(std::begin(r.posMode), std::end(r.posMode),
                                          [](const LUMO_FIELD_CHAR_T& mode) { return mode.present != 0; }));
     },
     "",
     [](const Gns& r, PMSItem* node) {
       for (int slot = 0; slot < LUMO_NMEA_GNS_MODE_SLOTS; ++slot) {
         if (r.posMode[slot].present) {
           PMSModel::addValueItem(QString::fromLatin1(kModeSlotNames[slot]),
                                  QChar::fromLatin1(r.posMode[slot].value), node, QString());
         }
       }
     }},
    {"numSV", field<&Gns::numSV>},
    {"HDOP", field<&Gns::HDOP>},
    {"alt", field<&Gns::alt>, "m"},
    {"sep", field<&Gns::sep>, "m"},
    {"diffAge", field<&Gns::diffAge>, "s"},
    {"diffStation", field<&Gns::diffStation>},
    {"navStatus", character<&Gns::navStatus>},
};

// ---- GRS ----
using Grs = LUMO_NMEA_GRS_T;
const Row<Grs> kGrsRows[] = {
    {"time", rawText<&Grs::time>},
    {"resi", [](const Grs&) -> QVariant { return pms::listText(LUMO_NMEA_GRS_RESIDUALS); }, "",
     [](const Grs& r, PMSItem* node) {
       for (const auto& residual : r.resi) PMSModel::addFieldItem(QStringLiteral("resi"), residual, node, QString());
     }},
    {"systemId", [](const Grs& r) -> QVariant { return systemIdText(r.systemId.value); }},
    {"signalId", field<&Grs::signalId>},
};

// ---- GSA ----
using Gsa = LUMO_NMEA_GSA_T;
const Row<Gsa> kGsaRows[] = {
    {"opMode", character<&Gsa::opMode>},
    {"navMode",
     [](const Gsa& r) -> QVariant {
       switch (r.navMode.value) {
         case 1: return QStringLiteral("-");
         case 2: return QStringLiteral("2D");
         case 3: return QStringLiteral("3D");
         default: return QString();
       }
     }},
    {"svIds", [](const Gsa&) -> QVariant { return pms::listText(LUMO_NMEA_GSA_SATELLITES); }, "",
     [](const Gsa& r, PMSItem* node) {
       for (const auto& id : r.svId) PMSModel::addFieldItem(QStringLiteral("svId"), id, node, QString());
     }},
    {"PDOP", field<&Gsa::PDOP>},
    {"HDOP", field<&Gsa::HDOP>},
    {"VDOP", field<&Gsa::VDOP>},
    {"systemId", [](const Gsa& r) -> QVariant { return systemIdText(r.systemId.value); }},
};

// ---- GSV ----
using Gsv = LUMO_NMEA_GSV_T;
using GsvSatellite = LUMO_NMEA_GSV_SV_T;
const Row<GsvSatellite> kGsvSatelliteRows[] = {
    {"elv", field<&GsvSatellite::elv>},
    {"az", field<&GsvSatellite::az>},
    {"cno", field<&GsvSatellite::cno>},
};

int satelliteBlocks(const Gsv& r) { return std::min<int>(r.svCount, LUMO_NMEA_GSV_BLOCKS); }

// "%1-%2(%3)": the system of the sentence's talker, the name of its signal in that system, the signal id.
QString gsvSignalText(const Gsv& r) {
  const int system = LUMO_NMEA_TalkerId2SYS(r.base.talker);
  char signal[LUMO_NMEA_SIGNAL_NAME_CAPACITY] = {};
  LUMO_NMEA_Sig2Str(system, r.signalId.value, signal);
  return QStringLiteral("%1-%2(%3)")
      .arg(QString::fromStdString(PMSModel::systemMaskText(static_cast<unsigned>(system))),
           QString::fromLatin1(signal, static_cast<int>(strnlen(signal, sizeof signal))))
      .arg(static_cast<int>(r.signalId.value));
}

const Row<Gsv> kGsvRows[] = {
    {"numSen", field<&Gsv::numSen>},
    {"senNum", field<&Gsv::senNum>},
    {"numSV", field<&Gsv::numSV>},
    {"svInfo", [](const Gsv& r) -> QVariant { return pms::listText(r.svCount); }, "",
     [](const Gsv& r, PMSItem* node) {
       for (int i = 0; i < satelliteBlocks(r); ++i) {
         const GsvSatellite& satellite = r.sv[i];
         PMSItem* satelliteNode = PMSModel::addValueItem(QStringLiteral("svid:%1").arg(static_cast<int>(satellite.svid.value)),
                                                         pms::groupText(std::size(kGsvSatelliteRows)), node,
                                                         QString());
         pms::addRows(satellite, kGsvSatelliteRows, satelliteNode);
       }
     }},
    {"signalId", [](const Gsv& r) -> QVariant { return gsvSignalText(r); }},
};

// ---- RMC ----
using Rmc = LUMO_NMEA_RMC_T;
const Row<Rmc> kRmcRows[] = {
    {"time", rawText<&Rmc::time>},
    {"status", character<&Rmc::status>},
    {"lat", rawText<&Rmc::lat>},
    {"NS", character<&Rmc::NS>},
    {"lon", rawText<&Rmc::lon>},
    {"EW", character<&Rmc::EW>},
    {"spd", field<&Rmc::spd>, "knots"},
    {"cog", field<&Rmc::cog>, "deg"},
    {"date", rawText<&Rmc::date>},
    {"mv", field<&Rmc::mv>, "deg"},
    {"mvEW", character<&Rmc::mvEW>},
    {"posMode", character<&Rmc::posMode>},
    {"navStatus", character<&Rmc::navStatus>},
};

// ---- VTG ----
using Vtg = LUMO_NMEA_VTG_T;
const Row<Vtg> kVtgRows[] = {
    {"cogt", field<&Vtg::cogt>, "degrees"},
    {"cogtUnit", character<&Vtg::cogtUnit>},
    {"cogm", field<&Vtg::cogm>, "degrees"},
    {"cogmUnit", character<&Vtg::cogmUnit>},
    {"sogn", field<&Vtg::sogn>, "knots"},
    {"sognUnit", character<&Vtg::sognUnit>},
    {"sogk", field<&Vtg::sogk>, "km/h"},
    {"sogkUnit", character<&Vtg::sogkUnit>},
    {"posMode", character<&Vtg::posMode>},
};

// ---- ZDA ----
using Zda = LUMO_NMEA_ZDA_T;
const Row<Zda> kZdaRows[] = {
    {"time", rawText<&Zda::time>},
    {"day", rawText<&Zda::day>},
    {"month", field<&Zda::month>},
    {"year", field<&Zda::year>},
    {"localhour", field<&Zda::localhour>},
    {"localmin", field<&Zda::localmin>},
};

}  // namespace

namespace pms {

PMSItem* addNameNode(const QString& label, const QString& unit, PMSItem* root) {
  return PMSModel::addValueItem(QStringLiteral("name"), label, root, unit);
}

void addGGANodes(const LUMO_NMEA_GGA_T& record, PMSItem* root) { addRows(record, kGgaRows, root); }
void addGSANodes(const LUMO_NMEA_GSA_T& record, PMSItem* root) { addRows(record, kGsaRows, root); }
void addGSVNodes(const LUMO_NMEA_GSV_T& record, PMSItem* root) { addRows(record, kGsvRows, root); }
void addRMCNodes(const LUMO_NMEA_RMC_T& record, PMSItem* root) { addRows(record, kRmcRows, root); }

}  // namespace pms

#define PMS_DEFINE_NMEA_FILLER(type, rows)                                        \
  void PMSModel::fillNMEA##type(const LUMO_NMEA_##type##_T& record, PMSItem* root) { \
    addSentenceName(#type, record.base, root);                                     \
    pms::addRows(record, rows, root);                                              \
  }
PMS_DEFINE_NMEA_FILLER(GGA, kGgaRows)
PMS_DEFINE_NMEA_FILLER(GLL, kGllRows)
PMS_DEFINE_NMEA_FILLER(GNS, kGnsRows)
PMS_DEFINE_NMEA_FILLER(GRS, kGrsRows)
PMS_DEFINE_NMEA_FILLER(GSA, kGsaRows)
PMS_DEFINE_NMEA_FILLER(GSV, kGsvRows)
PMS_DEFINE_NMEA_FILLER(RMC, kRmcRows)
PMS_DEFINE_NMEA_FILLER(VTG, kVtgRows)
PMS_DEFINE_NMEA_FILLER(ZDA, kZdaRows)
