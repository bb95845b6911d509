// Station messages: the antenna reference point 1005/1006 (the RTCM 3 parsers' tables), the antenna and receiver
// descriptors 1007, 1008 and 1033, and the GLONASS code-phase biases 1230.
#include "rtcm3_encoder.hpp"

#include "lumo_rtcm3_station.h"

namespace lumo::encoder {
namespace {

constexpr double kBiasUnit = 0.02;  // m
constexpr int64_t kMaxBiasSteps = 32767;
#define LUMO_1230_FIELDS(X)                                           \
  X(U16, staid, 12, U, 1, ALWAYS)                                     \
  X(U8, indicator, 1, U, 1, ALWAYS)                                   \
  X(U8, reserved, 3, U, 1, ALWAYS)                                    \
  X(U8, mask, 4, U, 1, ALWAYS)                                        \
  X(I16, l1ca, 16, S, kBiasUnit, ABSENT_IF(-32768))                   \
  X(I16, l1p, 16, S, kBiasUnit, ABSENT_IF(-32768))                    \
  X(I16, l2ca, 16, S, kBiasUnit, ABSENT_IF(-32768))                   \
  X(I16, l2p, 16, S, kBiasUnit, ABSENT_IF(-32768))

struct Values1006 {
  LUMO_RTCM3_1006_FIELDS(LUMO_ENCODE_MEMBER)
};
struct Values1230 {
  LUMO_1230_FIELDS(LUMO_ENCODE_MEMBER)
};

constexpr double kMaxAntennaHeight = 6.5535;  // m
constexpr int kStationIdBits = 12;
constexpr int kSetupIdBits = 8;
constexpr int kAllBiases = 15;                // FDMA signal mask: all four biases present

// 1005, and 1006 with the antenna height: the reference point from the station record, floored to 0.1 mm.
void write_reference_point(Writer& writer, const LUMO_RTCM_S* rtcm, bool with_height) {
  const LUMO_STA_S& sta = rtcm->sta;
  Values1006 value;
  value.staid = rtcm->staid;
  value.gpInd = 1;
  value.glInd = 1;
  value.sroi = 1;
  value.ecef_x = sta.pos[0];
  value.ecef_y = sta.pos[1];
  value.ecef_z = sta.pos[2];
  if (with_height) {
    value.ant_h = sta.hgt >= 0.0 && sta.hgt <= kMaxAntennaHeight ? sta.hgt : 0.0;
    if (value.ant_h != sta.hgt) LUMO_trace(2, "antenna height error: h=%.4f\n", sta.hgt);
    LUMO_RTCM3_1006_FIELDS(LUMO_ENCODE_ROW)
  } else {
    LUMO_RTCM3_1005_FIELDS(LUMO_ENCODE_ROW)
  }
}

void write_descriptors(Writer& writer, const LUMO_RTCM_S* rtcm, int type) {
  const LUMO_STA_S& sta = rtcm->sta;
  writer.unsigned_bits(kStationIdBits, static_cast<uint64_t>(rtcm->staid));
  writer.text(sta.antdes);
  writer.unsigned_bits(kSetupIdBits, static_cast<uint64_t>(sta.antsetup));
  if (type == 1007) return;
  writer.text(sta.antsno);
  if (type == 1008) return;
  writer.text(sta.rectype);
  writer.text(sta.recver);
  writer.text(sta.recsno);
}

// A bias in its field, or absent when it lies outside -32767 to 32767 steps.
double bias_value(double bias) {
  const int64_t steps = near(bias / kBiasUnit);
  return steps >= -kMaxBiasSteps && steps <= kMaxBiasSteps ? bias : kAbsent;
}

void write_1230(Writer& writer, const LUMO_RTCM_S* rtcm) {
  const LUMO_STA_S& sta = rtcm->sta;
  Values1230 value;
  value.staid = rtcm->staid;
  value.indicator = sta.glo_cp_align & 1;
  value.mask = kAllBiases;
  value.l1ca = bias_value(sta.glo_cp_bias[0]);
  value.l1p = bias_value(sta.glo_cp_bias[1]);
  value.l2ca = bias_value(sta.glo_cp_bias[2]);
  value.l2p = bias_value(sta.glo_cp_bias[3]);
  LUMO_1230_FIELDS(LUMO_ENCODE_ROW)
}

}  // namespace

int encode_station(LUMO_RTCM_S* rtcm, int type) {
  LUMO_trace(3, "encode_type%d:\n", type);
  Writer writer(rtcm->buff);
  writer.unsigned_bits(kMessageNumberBits, static_cast<uint64_t>(type));
  if (type == 1005 || type == 1006) {
    write_reference_point(writer, rtcm, type == 1006);
  } else if (type == 1230) {
    write_1230(writer, rtcm);
  } else {
    write_descriptors(writer, rtcm, type);
  }
  rtcm->nbit = writer.position();
  return writer.ok() ? 1 : 0;
}

}  // namespace lumo::encoder
