// Frames of one RTCM 3 stream into the analysis's records, message by message.
#include "rtcm_epoch.h"

#include "lumo_rtcm3_999.h"
#include "qc_geometry.h"

#include <memory>

RtcmAlignmentState rtcmAlignment;

namespace {

constexpr double kArcSecondsPerRadian = 206264.80624709636;

// Parses a frame into a heap record (they are large), hands it on and releases what the parse made.
template <typename Msg, typename Parse, typename Use>
void parsed(const LUMO_RTCM3_MSG_Base_T& base, Parse parse, Use use) {
  const auto m = std::make_unique<Msg>();
  if (parse(m.get(), &base, base.frame, base.frame_length) == LUMO_OK) use(*m);
}

void stationByEpvt(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_Base_T& base) {
  if (!epoch) return;
  LUMO_RTCM3_MSG_999_Base_T sub;
  if (LUMO_Get_RTCM3_999_Base(&sub, base.frame, base.frame_length) != LUMO_OK ||
      sub.sub_type != LUMO_RTCM3_999_EPVT) {
    return;
  }
  const auto m = std::make_unique<LUMO_RTCM3_MSG_999_EPVT_T>();
  if (LUMO_Parser_RTCM3_EPVT(m.get(), &sub, sub.frame, sub.frame_length) != LUMO_OK) return;
  if (!m->lat.present || !m->lon.present || !m->height.present) return;
  const double pos[3] = {m->lat.value / kArcSecondsPerRadian, m->lon.value / kArcSecondsPerRadian,
                         m->height.value};
  pos2ecef(pos, epoch->pos.data());
}

template <typename Msg>
bool msm(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_Base_T& base, bool rover,
         int (*parse)(Msg*, const LUMO_RTCM3_MSG_Base_T*, const uint8_t*, uint16_t), int (*clear)(Msg*)) {
  const auto m = std::make_unique<Msg>();
  const int result = parse(m.get(), &base, base.frame, base.frame_length);
  if (result == LUMO_OK) convertRtcmObs(epoch, *m, rover);
  const bool last = m->sync.present && m->sync.value == 0;
  clear(m.get());
  return last;
}

template <typename Msg>
void ephemeris(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_Base_T& base,
               int (*parse)(Msg*, const LUMO_RTCM3_MSG_Base_T*, const uint8_t*, uint16_t)) {
  parsed<Msg>(base, parse, [nav](const Msg& m) { convertRtcmNav(nav, m); });
}

// One complete frame; true when it ended an epoch.
bool takeFrame(nolvex::SNavData* nav, nolvex::SObsData* epoch, const uint8_t* frame, uint16_t length, bool rover) {
  const auto base = std::make_unique<LUMO_RTCM3_MSG_Base_T>();
  if (LUMO_Get_RTCM3_Base(base.get(), frame, length) != LUMO_OK) return false;
  const bool dated = rtcmAlignment.ephWeek != 0;
  switch (base->msg_num) {
    case 999:
      if (!rtcmAlignment.stationFixed) stationByEpvt(epoch, *base);
      return false;
    case 1005:
    case 1006:
      if (!dated) return false;
      rtcmAlignment.stationFixed = true;
      if (base->msg_num == 1005) {
        parsed<LUMO_RTCM3_MSG_1005_T>(*base, LUMO_Parser_RTCM3_1005, [epoch](const auto& m) { convertRtcmObs(epoch, m); });
      } else {
        parsed<LUMO_RTCM3_MSG_1006_T>(*base, LUMO_Parser_RTCM3_1006, [epoch](const auto& m) { convertRtcmObs(epoch, m); });
      }
      return false;
    case 1019: if (nav) ephemeris(nav, *base, LUMO_Parser_RTCM3_1019); return false;
    case 1020:
      if (nav) parsed<LUMO_RTCM3_MSG_1020_T>(*base, LUMO_Parser_RTCM3_1020, [](const auto&) {});  // no GLONASS orbits
      return false;
    case 1041: if (nav) ephemeris(nav, *base, LUMO_Parser_RTCM3_1041); return false;
    case 1042: if (nav) ephemeris(nav, *base, LUMO_Parser_RTCM3_1042); return false;
    case 1044: if (nav) ephemeris(nav, *base, LUMO_Parser_RTCM3_1044); return false;
    case 1045: if (nav) ephemeris(nav, *base, LUMO_Parser_RTCM3_1045); return false;
    case 1046: if (nav) ephemeris(nav, *base, LUMO_Parser_RTCM3_1046); return false;
    case 1074: case 1084: case 1094: case 1104: case 1114: case 1124: case 1134:
      return dated && msm(epoch, *base, rover, LUMO_Parser_RTCM3_MSM4, LUMO_RTCM3_MSM4_Clear);
    case 1077: case 1087: case 1097: case 1107: case 1117: case 1127: case 1137:
      return dated && msm(epoch, *base, rover, LUMO_Parser_RTCM3_MSM7, LUMO_RTCM3_MSM7_Clear);
    default:
      return false;
  }
}

}  // namespace

bool readRtcmEpoch(nolvex::SNavData* nav, nolvex::SObsData* epoch, RtcmEpochStream& stream, uint8_t byte,
                   bool rover) {
  bool ended = false;
  while (!ended && !stream.held.empty()) {
    const std::vector<uint8_t> frame = std::move(stream.held.front());
    stream.held.pop_front();
    ended = takeFrame(nav, epoch, frame.data(), static_cast<uint16_t>(frame.size()), rover);
  }
  stream.reader.input(byte, [&](const uint8_t* frame, uint16_t length) {
    if (ended) {
      stream.held.emplace_back(frame, frame + length);
    } else {
      ended = takeFrame(nav, epoch, frame, length, rover);
    }
  });
  return ended;
}
