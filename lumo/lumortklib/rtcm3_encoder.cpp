// The RTCM 3 encoder's entry with its dispatch and message counters, the frame generator LUMO_gen_rtcm3 around
// it, and the helpers the message families share.
#include "rtcm3_encoder.hpp"

namespace lumo::encoder {
namespace {

constexpr int kMaxTextCharacters = 31;
constexpr double kCoordinateLimit = 0x1p37;  // steps of a signed 38-bit field

constexpr int kLengthBit = 14;
constexpr int kLengthBits = 10;
constexpr int kPreambleBits = 8;
constexpr int kCrcBits = 24;
constexpr int kRefusedFrameLength = 1027;  // header and payload bytes from which a frame is refused

// Message counters: counter[number - 1000] for 1001-1299, counter[number - 3770] for 4070-4099, counter[0]
// for every other number.
int counter_index(int type) {
  if (type >= 1001 && type <= 1299) return type - 1000;
  if (type >= 4070 && type <= 4099) return type - 3770;
  return 0;
}

constexpr int kMsmFirst = 1071;  // MSM1 of GPS
constexpr int kMsmLast = 1137;   // MSM7 of NavIC

int dispatch(LUMO_RTCM_S* rtcm, int type, int subtype, int sync) {
  switch (type) {
    case 1001: case 1002: case 1003: case 1004:
    case 1009: case 1010: case 1011: case 1012: return encode_legacy_observations(rtcm, type, sync);
    case 1005: case 1006: case 1007: case 1008: case 1033: case 1230: return encode_station(rtcm, type);
    case 63:
    case 1019: case 1020: case 1041: case 1042: case 1044: case 1045: case 1046: return encode_ephemeris(rtcm, type);
    case 4073:
      LUMO_trace(2, "rtcm3 4073: unsupported message subtype=%d\n", subtype);
      return 0;
    default: break;
  }
  if (type >= kMsmFirst && type <= kMsmLast) return encode_msm(rtcm, type, sync);
  return encode_ssr(rtcm, type, subtype, sync);
}

SatelliteNumbering make_numbering() {
  SatelliteNumbering n{};
  for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
    int prn = 0;
    n.sys[sat] = static_cast<uint8_t>(LUMO_satsys(sat, &prn));
    n.prn[sat] = static_cast<uint8_t>(prn);
  }
  return n;
}

}  // namespace

const SatelliteNumbering kNumbering = make_numbering();

void Writer::text(const char (&text)[LUMO_STA_TEXT_SIZE]) {
  int count = 0;
  while (count < kMaxTextCharacters && text[count] != '\0') ++count;
  unsigned_bits(kBitsPerByte, static_cast<uint64_t>(count));
  for (int i = 0; i < count; ++i) unsigned_bits(kBitsPerByte, static_cast<uint8_t>(text[i]));
}

void Writer::floor_38(double steps) {
  if (!(steps >= -kCoordinateLimit && steps < kCoordinateLimit)) steps = 0.0;
  if (!reserve(kCoordinateBits)) return;
  store();
  if (buffer_) LUMO_Set_Bit_S_38(buffer_, position_, steps);
  position_ += kCoordinateBits;
  load();
}

int glonass_channel_index(const LUMO_RTCM_S* rtcm, int sat) {
  constexpr int kMaxIndex = 13;
  int prn = 0;
  if (satellite_system(sat, &prn) != LUMO_SYS_GLO) return -1;
  const LUMO_NAV_S& nav = rtcm->nav;
  if (nav.geph && prn <= nav.ng && nav.geph[prn - 1].sat == sat) {
    const int channel = nav.geph[prn - 1].frq;
    return channel >= -kGlonassChannelOffset && channel <= kMaxIndex - kGlonassChannelOffset
               ? channel + kGlonassChannelOffset
               : -1;
  }
  if (prn <= LUMO_MAXGLOFCN && nav.glo_fcn[prn - 1] > 0) {
    const int index = nav.glo_fcn[prn - 1] - 1;
    return index <= kMaxIndex ? index : -1;
  }
  return -1;
}

double glonass_seconds_of_week(LUMO_TIME_S gps_time) {
  return LUMO_time2gpst(LUMO_timeadd(LUMO_gpst2utc(gps_time), kMoscowOffset), nullptr);
}

}  // namespace lumo::encoder

int LUMO_encode_rtcm3(LUMO_RTCM_S* rtcm, int type, int subtype, int sync) {
  LUMO_trace(3, "LUMO_encode_rtcm3: type=%d subtype=%d sync=%d\n", type, subtype, sync);
  const int written = lumo::encoder::dispatch(rtcm, type, subtype, sync ? 1 : 0);
  if (written > 0) ++rtcm->nmsg3[lumo::encoder::counter_index(type)];
  return written > 0 ? 1 : 0;
}

extern "C" {

LUMO_EXPORT int LUMO_gen_rtcm3(LUMO_RTCM_S* rtcm, int type, int subtype, int sync) {
  using lumo::encoder::kBitsPerByte;
  using lumo::encoder::kCrcBits;
  using lumo::encoder::kFrameHeaderBits;
  using lumo::encoder::kLengthBit;
  using lumo::encoder::kLengthBits;
  using lumo::encoder::kPreambleBits;
  using lumo::encoder::kRefusedFrameLength;
  if (!rtcm) return 0;
  rtcm->nbyte = rtcm->nbit = rtcm->len = 0;
  LUMO_setbitu(rtcm->buff, 0, kPreambleBits, LUMO_RTCM3_PREAMBLE);
  LUMO_setbitu(rtcm->buff, kPreambleBits, kFrameHeaderBits - kPreambleBits, 0);
  if (!LUMO_encode_rtcm3(rtcm, type, subtype, sync)) {
    rtcm->nbit = 0;
    return 0;
  }
  while (rtcm->nbit % kBitsPerByte) LUMO_setbitu(rtcm->buff, rtcm->nbit++, 1, 0);
  rtcm->len = rtcm->nbit / kBitsPerByte;
  if (rtcm->len >= kRefusedFrameLength) {
    rtcm->nbit = rtcm->len = 0;
    return 0;
  }
  LUMO_setbitu(rtcm->buff, kLengthBit, kLengthBits, static_cast<uint32_t>(rtcm->len - LUMO_RTCM3_HEADER_SIZE));
  LUMO_setbitu(rtcm->buff, rtcm->nbit, kCrcBits, LUMO_rtk_crc24q(rtcm->buff, rtcm->len));
  rtcm->nbyte = rtcm->len + LUMO_RTCM3_CRC_SIZE;
  return 1;
}

}  // extern "C"
