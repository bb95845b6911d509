// The nine standard sentence parsers over arbitrary text: the first byte picks the parser (by sentence type),
// the rest is the sentence. RMC's time and date texts go on to LUMO_Update_Time, as the analysis tools do.
#include "lumo_nmea.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kParsers = 9;

union Record {
  LUMO_NMEA_RMC_T rmc;
  LUMO_NMEA_GGA_T gga;
  LUMO_NMEA_GNS_T gns;
  LUMO_NMEA_GSA_T gsa;
  LUMO_NMEA_GSV_T gsv;
  LUMO_NMEA_VTG_T vtg;
  LUMO_NMEA_GLL_T gll;
  LUMO_NMEA_ZDA_T zda;
  LUMO_NMEA_GRS_T grs;
};

// Every field record after the base must hold a terminated raw text of its stated length.
template <typename Field>
void check(const Field& f) {
  if (f.raw_len >= LUMO_FIELD_RAW_CAPACITY || std::strlen(f.raw) > f.raw_len) std::abort();
}

void check_time(const LUMO_NMEA_RMC_T& rmc) {
  double epoch[LUMO_TIME_FIELDS] = {};
  LUMO_Update_Time(epoch, rmc.time.raw, rmc.date.present ? rmc.date.raw : nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t parser = data[0] % kParsers;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const auto len = static_cast<uint16_t>(size - 1 > 0xFFFF ? 0xFFFF : size - 1);
  LUMO_NMEA_Base_T base;
  LUMO_Get_NMEA_Base(&base, text, len);  // an over-long text leaves an empty base; the parser still reads text
  auto r = std::make_unique<Record>();
  switch (parser) {
    case LUMO_NMEA_TYPE_RMC:
      LUMO_Parser_RMC(&r->rmc, &base, text, len);
      check(r->rmc.time);
      check(r->rmc.date);
      check_time(r->rmc);
      break;
    case LUMO_NMEA_TYPE_GGA:
      LUMO_Parser_GGA(&r->gga, &base, text, len);
      check(r->gga.diffStation);
      break;
    case LUMO_NMEA_TYPE_GNS:
      LUMO_Parser_GNS(&r->gns, &base, text, len);
      for (const auto& mode : r->gns.posMode) check(mode);
      check(r->gns.navStatus);
      break;
    case LUMO_NMEA_TYPE_GSA:
      LUMO_Parser_GSA(&r->gsa, &base, text, len);
      check(r->gsa.systemId);
      break;
    case LUMO_NMEA_TYPE_GSV:
      LUMO_Parser_GSV(&r->gsv, &base, text, len);
      if (r->gsv.svCount > LUMO_NMEA_GSV_BLOCKS) std::abort();
      for (const auto& sv : r->gsv.sv) check(sv.cno);
      check(r->gsv.signalId);
      break;
    case LUMO_NMEA_TYPE_VTG:
      LUMO_Parser_VTG(&r->vtg, &base, text, len);
      check(r->vtg.posMode);
      break;
    case LUMO_NMEA_TYPE_GLL:
      LUMO_Parser_GLL(&r->gll, &base, text, len);
      check(r->gll.posMode);
      break;
    case LUMO_NMEA_TYPE_ZDA:
      LUMO_Parser_ZDA(&r->zda, &base, text, len);
      check(r->zda.localmin);
      break;
    default:
      LUMO_Parser_GRS(&r->grs, &base, text, len);
      for (const auto& residual : r->grs.resi) check(residual);
      check(r->grs.signalId);
      break;
  }
  return 0;
}
