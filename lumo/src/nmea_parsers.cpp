// Parsers of the nine standard NMEA sentences: one field record per sentence field, in sentence order.
#include "lumo_nmea.h"

#include "field_table.hpp"
#include "sentence_fields.hpp"

#include <algorithm>
#include <iterator>

namespace {

using lumo::FieldSlot;
using lumo::SentenceFields;

constexpr size_t kFirstField = 1;  // field 0 is the address

// Fills a record whose fields map one to one onto the table.
template <size_t N>
auto by_table(const FieldSlot (&slots)[N]) {
  return
      [&slots](auto& record, const SentenceFields& fields) { lumo::fill_fields(&record, slots, fields, kFirstField); };
}

#define SLOT(member) LUMO_FIELD_SLOT(Record, member)
#define HEX_SLOT(member) LUMO_HEX_FIELD_SLOT(Record, member)

namespace gga {
using Record = LUMO_NMEA_GGA_T;
constexpr FieldSlot kSlots[] = {SLOT(time),    SLOT(lat),     SLOT(NS),      SLOT(lon),        SLOT(EW),
                                SLOT(quality), SLOT(numSV),   SLOT(HDOP),    SLOT(alt),        SLOT(altUnit),
                                SLOT(sep),     SLOT(sepUnit), SLOT(diffAge), SLOT(diffStation)};
}  // namespace gga

namespace gll {
using Record = LUMO_NMEA_GLL_T;
constexpr FieldSlot kSlots[] = {SLOT(lat), SLOT(NS), SLOT(lon), SLOT(EW), SLOT(time), SLOT(status), SLOT(posMode)};
}  // namespace gll

namespace gns {
using Record = LUMO_NMEA_GNS_T;
constexpr FieldSlot kBeforeMode[] = {SLOT(time), SLOT(lat), SLOT(NS), SLOT(lon), SLOT(EW)};
constexpr FieldSlot kAfterMode[] = {SLOT(numSV),   SLOT(HDOP),        SLOT(alt),      SLOT(sep),
                                    SLOT(diffAge), SLOT(diffStation), SLOT(navStatus)};
}  // namespace gns

namespace grs {
using Record = LUMO_NMEA_GRS_T;
constexpr FieldSlot kSlots[] = {SLOT(time), SLOT(mode), SLOT(resi), SLOT(systemId), HEX_SLOT(signalId)};
}  // namespace grs

namespace gsa {
using Record = LUMO_NMEA_GSA_T;
constexpr FieldSlot kSlots[] = {SLOT(opMode), SLOT(navMode), SLOT(svId),    SLOT(PDOP),
                                SLOT(HDOP),   SLOT(VDOP),    SLOT(systemId)};
}  // namespace gsa

namespace gsv {
using Record = LUMO_NMEA_GSV_T;
constexpr FieldSlot kHead[] = {SLOT(numSen), SLOT(senNum), SLOT(numSV)};
constexpr size_t kBlockFields = 4;
}  // namespace gsv

namespace gsv_block {
using Record = LUMO_NMEA_GSV_SV_T;
constexpr FieldSlot kSlots[] = {SLOT(svid), SLOT(elv), SLOT(az), SLOT(cno)};
static_assert(std::size(kSlots) == gsv::kBlockFields);
}  // namespace gsv_block

namespace rmc {
using Record = LUMO_NMEA_RMC_T;
constexpr FieldSlot kSlots[] = {SLOT(time), SLOT(status),  SLOT(lat),      SLOT(NS),   SLOT(lon),
                                SLOT(EW),   SLOT(spd),     SLOT(cog),      SLOT(date), SLOT(mv),
                                SLOT(mvEW), SLOT(posMode), SLOT(navStatus)};
}  // namespace rmc

namespace vtg {
using Record = LUMO_NMEA_VTG_T;
constexpr FieldSlot kSlots[] = {SLOT(cogt),     SLOT(cogtUnit), SLOT(cogm),     SLOT(cogmUnit), SLOT(sogn),
                                SLOT(sognUnit), SLOT(sogk),     SLOT(sogkUnit), SLOT(posMode)};
}  // namespace vtg

namespace zda {
using Record = LUMO_NMEA_ZDA_T;
constexpr FieldSlot kSlots[] = {SLOT(time), SLOT(day), SLOT(month), SLOT(year), SLOT(localhour), SLOT(localmin)};
}  // namespace zda

#undef SLOT
#undef HEX_SLOT

// GNS: the mode field gives one indicator per character, one slot per system.
void fill_gns(LUMO_NMEA_GNS_T& r, const SentenceFields& fields) {
  size_t index = lumo::fill_fields(&r, gns::kBeforeMode, fields, kFirstField);
  const lumo::FieldText mode = fields[index++];
  const size_t slots = std::min(mode.size, std::size(r.posMode));
  for (size_t i = 0; i < slots; ++i) lumo::fill(r.posMode[i], lumo::FieldText{mode.data + i, 1});
  lumo::fill_fields(&r, gns::kAfterMode, fields, index);
}

// GSV: up to four blocks of four fields; with k fields after the head, k mod 4 == 1 means the last one is the
// signal id, a hexadecimal digit.
void fill_gsv(LUMO_NMEA_GSV_T& r, const SentenceFields& fields) {
  const size_t first_block = lumo::fill_fields(&r, gsv::kHead, fields, kFirstField);
  const size_t k = fields.size() > first_block ? fields.size() - first_block : 0;
  const bool has_signal = k % gsv::kBlockFields == 1;
  const size_t block_fields = has_signal ? k - 1 : k;
  const size_t blocks = std::min((block_fields + gsv::kBlockFields - 1) / gsv::kBlockFields, std::size(r.sv));
  for (size_t b = 0; b < blocks; ++b) {
    lumo::fill_fields(&r.sv[b], gsv_block::kSlots, fields, first_block + b * gsv::kBlockFields);
  }
  r.svCount = static_cast<uint8_t>(blocks);
  if (has_signal) lumo::fill_hex(r.signalId, fields[fields.size() - 1]);
}

}  // namespace

#define LUMO_NMEA_PARSER(TYPE, fill_record)                                                                        \
  LUMO_EXPORT int LUMO_Parser_##TYPE(LUMO_NMEA_##TYPE##_T* record, const LUMO_NMEA_Base_T* base, const char* text, \
                                     uint16_t len) {                                                               \
    return lumo::parse_record(record, base, text, len, "LUMO_Parser_" #TYPE, fill_record);                         \
  }

extern "C" {

LUMO_NMEA_PARSER(RMC, by_table(rmc::kSlots))
LUMO_NMEA_PARSER(GGA, by_table(gga::kSlots))
LUMO_NMEA_PARSER(GNS, fill_gns)
LUMO_NMEA_PARSER(GSA, by_table(gsa::kSlots))
LUMO_NMEA_PARSER(GSV, fill_gsv)
LUMO_NMEA_PARSER(VTG, by_table(vtg::kSlots))
LUMO_NMEA_PARSER(GLL, by_table(gll::kSlots))
LUMO_NMEA_PARSER(ZDA, by_table(zda::kSlots))
LUMO_NMEA_PARSER(GRS, by_table(grs::kSlots))

}  // extern "C"
