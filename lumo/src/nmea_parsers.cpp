// Parsers of the nine standard NMEA sentences: one field record per sentence field, in sentence order.
#include "lumo_nmea.h"

#include "record_fields.hpp"
#include "sentence_fields.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using lumo::FieldDesc;
using lumo::SentenceFields;

// Fills a record whose fields follow the address one to one.
template <const auto& Table>
constexpr auto by_table = [](auto& record, const SentenceFields& fields) {
  lumo::fill_fields<Table>(&record, fields, lumo::kFirstDataField);
};

#define FIELD(kind, name) LUMO_DESCRIBE_MEMBER(kind, name)

namespace gga {
using DescribedRecord = LUMO_NMEA_GGA_T;
constexpr FieldDesc kFields[] = {
    FIELD(DOUBLE, time) FIELD(DOUBLE, lat) FIELD(CHAR, NS) FIELD(DOUBLE, lon) FIELD(CHAR, EW) FIELD(U8, quality)
    FIELD(U8, numSV) FIELD(DOUBLE, HDOP) FIELD(DOUBLE, alt) FIELD(CHAR, altUnit) FIELD(DOUBLE, sep)
    FIELD(CHAR, sepUnit) FIELD(DOUBLE, diffAge) FIELD(U16, diffStation)};
}  // namespace gga

namespace gll {
using DescribedRecord = LUMO_NMEA_GLL_T;
constexpr FieldDesc kFields[] = {
    FIELD(DOUBLE, lat) FIELD(CHAR, NS) FIELD(DOUBLE, lon) FIELD(CHAR, EW) FIELD(DOUBLE, time) FIELD(CHAR, status)
    FIELD(CHAR, posMode)};
}  // namespace gll

namespace gns {
using DescribedRecord = LUMO_NMEA_GNS_T;
constexpr FieldDesc kBeforeMode[] = {
    FIELD(DOUBLE, time) FIELD(DOUBLE, lat) FIELD(CHAR, NS) FIELD(DOUBLE, lon) FIELD(CHAR, EW)};
constexpr FieldDesc kAfterMode[] = {
    FIELD(U8, numSV) FIELD(DOUBLE, HDOP) FIELD(DOUBLE, alt) FIELD(DOUBLE, sep) FIELD(DOUBLE, diffAge)
    FIELD(U16, diffStation) FIELD(CHAR, navStatus)};
}  // namespace gns

namespace grs {
using DescribedRecord = LUMO_NMEA_GRS_T;
constexpr FieldDesc kFields[] = {
    FIELD(DOUBLE, time) FIELD(U8, mode) FIELD(DOUBLE, resi) FIELD(U8, systemId) FIELD(HEX_U8, signalId)};
}  // namespace grs

namespace gsa {
using DescribedRecord = LUMO_NMEA_GSA_T;
constexpr FieldDesc kFields[] = {
    FIELD(CHAR, opMode) FIELD(U8, navMode) FIELD(U16, svId) FIELD(DOUBLE, PDOP) FIELD(DOUBLE, HDOP)
    FIELD(DOUBLE, VDOP) FIELD(U8, systemId)};
}  // namespace gsa

namespace gsv {
using DescribedRecord = LUMO_NMEA_GSV_T;
constexpr FieldDesc kHead[] = {FIELD(U8, numSen) FIELD(U8, senNum) FIELD(U8, numSV)};
}  // namespace gsv

namespace gsv_block {
using DescribedRecord = LUMO_NMEA_GSV_SV_T;
constexpr FieldDesc kFields[] = {FIELD(U16, svid) FIELD(U16, elv) FIELD(U16, az) FIELD(U16, cno)};
constexpr size_t kCount = std::size(kFields);
}  // namespace gsv_block

namespace rmc {
using DescribedRecord = LUMO_NMEA_RMC_T;
constexpr FieldDesc kFields[] = {
    FIELD(DOUBLE, time) FIELD(CHAR, status) FIELD(DOUBLE, lat) FIELD(CHAR, NS) FIELD(DOUBLE, lon) FIELD(CHAR, EW)
    FIELD(DOUBLE, spd) FIELD(DOUBLE, cog) FIELD(U32, date) FIELD(DOUBLE, mv) FIELD(CHAR, mvEW) FIELD(CHAR, posMode)
    FIELD(CHAR, navStatus)};
}  // namespace rmc

namespace vtg {
using DescribedRecord = LUMO_NMEA_VTG_T;
constexpr FieldDesc kFields[] = {
    FIELD(DOUBLE, cogt) FIELD(CHAR, cogtUnit) FIELD(DOUBLE, cogm) FIELD(CHAR, cogmUnit) FIELD(DOUBLE, sogn)
    FIELD(CHAR, sognUnit) FIELD(DOUBLE, sogk) FIELD(CHAR, sogkUnit) FIELD(CHAR, posMode)};
}  // namespace vtg

namespace zda {
using DescribedRecord = LUMO_NMEA_ZDA_T;
constexpr FieldDesc kFields[] = {
    FIELD(DOUBLE, time) FIELD(U8, day) FIELD(U8, month) FIELD(U16, year) FIELD(I8, localhour) FIELD(U8, localmin)};
}  // namespace zda

#undef FIELD

// GNS: the mode field gives one indicator per character, one slot per system.
void fill_gns(LUMO_NMEA_GNS_T& r, const SentenceFields& fields) {
  size_t index = lumo::fill_fields<gns::kBeforeMode>(&r, fields, lumo::kFirstDataField);
  const lumo::FieldText mode = fields[index++];
  const size_t slots = std::min(mode.size, std::size(r.posMode));
  for (size_t i = 0; i < slots; ++i) lumo::fill(r.posMode[i], lumo::FieldText{mode.data + i, 1});
  lumo::fill_fields<gns::kAfterMode>(&r, fields, index);
}

// GSV: up to four blocks of four fields; with k fields after the head, k mod 4 == 1 means the last one is the
// signal id, a hexadecimal digit.
void fill_gsv(LUMO_NMEA_GSV_T& r, const SentenceFields& fields) {
  const size_t first_block = lumo::fill_fields<gsv::kHead>(&r, fields, lumo::kFirstDataField);
  const size_t k = fields.size() > first_block ? fields.size() - first_block : 0;
  const bool has_signal = k % gsv_block::kCount == 1;
  const size_t block_fields = has_signal ? k - 1 : k;
  const size_t blocks = std::min((block_fields + gsv_block::kCount - 1) / gsv_block::kCount, std::size(r.sv));
  for (size_t b = 0; b < blocks; ++b) {
    lumo::fill_fields<gsv_block::kFields>(&r.sv[b], fields, first_block + b * gsv_block::kCount);
  }
  r.svCount = static_cast<uint8_t>(blocks);
  if (has_signal) lumo::fill_hex(r.signalId, fields[fields.size() - 1]);
}

}  // namespace

#define LUMO_NMEA_PARSER(TYPE, fill_record)                                                                        \
  LUMO_EXPORT int LUMO_Parser_##TYPE(LUMO_NMEA_##TYPE##_T* record, const LUMO_NMEA_Base_T* base, const char* text, \
                                     uint16_t len) {                                                               \
    return lumo::parse_sentence(record, base, text, len, "LUMO_Parser_" #TYPE, fill_record);                       \
  }

extern "C" {

LUMO_NMEA_PARSER(RMC, by_table<rmc::kFields>)
LUMO_NMEA_PARSER(GGA, by_table<gga::kFields>)
LUMO_NMEA_PARSER(GNS, fill_gns)
LUMO_NMEA_PARSER(GSA, by_table<gsa::kFields>)
LUMO_NMEA_PARSER(GSV, fill_gsv)
LUMO_NMEA_PARSER(VTG, by_table<vtg::kFields>)
LUMO_NMEA_PARSER(GLL, by_table<gll::kFields>)
LUMO_NMEA_PARSER(ZDA, by_table<zda::kFields>)
LUMO_NMEA_PARSER(GRS, by_table<grs::kFields>)

}  // extern "C"
