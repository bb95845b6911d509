#include "written_frames.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "dv_global.h"
#include "lumo_rtcm3_999.h"
#include "lumo_rtcm3_ephemeris.h"
#include "nmea_sentence.hpp"
#include "rtcm3_frames.hpp"

namespace written {

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

field_tree::Frame sentenceFrame(int protocol, const char* body, const char* label) {
  return {protocol, sentence(body), QString::fromLatin1(label)};
}

field_tree::Frame rtcm3Frame(const Bytes& frame, const char* label) {
  return {dv_global::RTCM3, QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size())),
          QString::fromLatin1(label)};
}

// Writes every field of a layout table with a small value of its width, different from field to field.
class PatternWriter {
 public:
  explicit PatternWriter(FrameBuilder& builder) : builder_(builder) {}
  void put(int bits) {
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    builder_.put(bits, (kStep * ++index_ + kOffset) & mask);
  }

 private:
  static constexpr uint64_t kStep = 7;
  static constexpr uint64_t kOffset = 3;
  FrameBuilder& builder_;
  uint64_t index_ = 0;
};
#define WRITTEN_PUT_PATTERN(type, name, bits, kind, scale, rule) writer.put(bits);
// A frame whose fields, as a layout table lists them, follow `head`'s bits with pattern values.
#define WRITTEN_PATTERN_FRAME(head, TABLE) \
  [&] {                                     \
    FrameBuilder f = head;                  \
    PatternWriter writer(f);                \
    TABLE(WRITTEN_PUT_PATTERN)              \
    return f.frame();                       \
  }()

// A 40-bit satellite mask of message 999: satellite 1 is the most significant bit.
uint64_t satelliteMask(std::initializer_list<int> satellites) {
  uint64_t mask = 0;
  for (int s : satellites) mask |= uint64_t{1} << (LUMO_RTCM3_999_SATELLITES - s);
  return mask;
}

FrameBuilder subType(uint32_t number) {
  FrameBuilder builder(LUMO_RTCM3_999_MSG_NUM);
  builder.put(8, number);
  return builder;
}

// Satellites 2 and 9 of signals 3 and 16, cells 1 1 0 1: satellite 9 without rough range in whole
// milliseconds, its one cell without pseudorange.
Bytes msm4() {
  FrameBuilder f = rtcm3_test::msm_frame(1084, {2, 9}, {3, 16}, {1, 1, 0, 1});
  f.put(8, 71).put(8, 255);
  f.put(10, 512).put(10, 3);
  f.put_signed(15, 120).put_signed(15, -7).put_signed(15, -16384);
  f.put_signed(22, -4000).put_signed(22, 1500).put_signed(22, 250);
  f.put(4, 9).put(4, 15).put(4, 0);
  f.put(1, 1).put(1, 0).put(1, 0);
  f.put(6, 44).put(6, 38).put(6, 20);
  return f.frame();
}

// 1005 of the standard's example, cut after the reference-station indicator: the coordinates are absent.
Bytes stationCut() {
  FrameBuilder f(1005);
  f.put(12, 2003).put(6, 0).put(1, 1).put(1, 0).put(1, 0).put(1, 0);
  return f.frame();
}

// Two configuration words: "ABCD", and the bytes 00 80 FF 00 from the least significant on.
Bytes configuration() {
  auto record = std::make_unique<LUMO_RTCM3_MSG_999_RCC_T>();
  record->resp_id.value = 5;
  record->cfg_blck.value = 1;
  record->cfg_page_num.value = 3;
  record->w_flag.value = 1;
  record->cfg_page_msk.value = 0x0005;
  record->cfg_word[0].value = 0x44434241u;
  record->cfg_word[1].value = 0x00FF8000u;
  Bytes frame(LUMO_RTCM3_FRAME_CAPACITY, 0);
  LUMO_Package_RTCM3_RCC(record.get(), frame.data());
  frame.resize(LUMO_Get_Bit_U(frame.data(), 14, 10) + LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_CRC_SIZE);
  return frame;
}

Bytes receiverPvt() {
  auto record = std::make_unique<LUMO_RTCM3_MSG_999_PVT_T>();
  record->sta_id.value = 17;
  record->itrf_ry.value = 20;
  record->qlty_ind.value = 4;
  record->num_sat_use.value = 24;
  record->num_sat_view.value = 31;
  record->hdop.value = 0.7;
  record->vdop.value = 1.1;
  record->pdop.value = 1.3;
  record->geo_sep.value = 8.12;
  record->age_diff.value = 1500;
  record->diff_sta_id.value = 33;
  record->tme_id.value = 0;
  record->epo_t.value = 345600;
  record->wk_num.value = 2312;
  record->leap_s.value = 18;
  record->pos_ecef_x.value = -2148744.1234;
  record->pos_ecef_y.value = 4426641.4567;
  record->pos_ecef_z.value = 4044655.789;
  record->vec_ecef_x.value = 0.012345;
  record->vec_ecef_y.value = -0.000001;
  record->vec_ecef_z.value = 1.5;
  Bytes frame(LUMO_RTCM3_999_PVT_FRAME, 0);
  LUMO_Package_RTCM3_PVT(record.get(), frame.data());
  return frame;
}

// Mask bit 0: the horizontal protection level follows.
Bytes positionQuality(uint16_t mask) {
  FrameBuilder f = subType(LUMO_RTCM3_999_POSQM);
  f.put(30, 345600123).put(4, 0).put(16, mask).put(20, 1234);
  return f.frame();
}

// One bias, two IFB and one type bit: two values.
Bytes interFrequencyBiases() {
  FrameBuilder f = subType(LUMO_RTCM3_999_IFB);
  f.put(30, 345600).put(8, 0x01).put(16, 0x0003).put(8, 0x01).put(16, 250).put(16, 65000);
  return f.frame();
}

// Three data words after the type.
Bytes auxiliary() {
  FrameBuilder f = subType(LUMO_RTCM3_999_AUX);
  f.put(8, 7).put_signed(32, -2).put(32, 100).put(32, 0x7FFFFFFF);
  return f.frame();
}

// Every group; power slots 0 and 2, AGC slots 1 and 2; anti-spoofing as a versioned list of two, or as a short
// list of three.
Bytes rfStatus(uint8_t groups, bool versionedList) {
  FrameBuilder f = subType(LUMO_RTCM3_999_RFS);
  f.put(30, 345600).put(8, groups);
  if (groups & 0x01) f.put(4, 3).put(8, 1).put(32, 0x0000000F).put(8, 0x05).put(32, 1000).put(32, 3000);
  if (groups & 0x02) f.put(4, 0x6).put(12, 2047).put(12, 4095);
  if (groups & 0x04) f.put(6, 12).put(32, 77);
  if (groups & 0x08) {
    for (uint64_t value : {11, 12, 13, 14, 15, 16}) f.put(32, value);
  }
  if (groups & 0x10) f.put(1, 1).put(1, 0).put(3, 5).put(3, 2);
  if (groups & 0x20) {
    if (versionedList) {
      f.put(6, 63).put(4, 1).put(32, 0x0000002B).put(6, 2).put(16, 0x1234).put(16, 0xABCD);
    } else {
      f.put(6, 3).put(16, 1).put(16, 2).put(16, 3);
    }
  }
  return f.frame();
}

// Satellites 3 and 40 of GPS; metrics 0, 1, 5 and 6, bit 31 (metric 31 and a second mask) and metric 32.
Bytes signalQuality() {
  FrameBuilder f = subType(LUMO_RTCM3_999_SIGQM2);
  f.put(30, 345600123).put(4, 0).put(40, satelliteMask({3, 40}));
  f.put(32, 0x80000063u).put(32, 0x00000001u).put(1, 0);
  for (int satellite = 0; satellite < 2; ++satellite) {
    f.put(8, 45 + satellite).put_signed(16, -3).put(32, 4000000000u).put(16, 65535).put(1, 1).put_signed(16, 12);
  }
  return f.frame();
}

// Satellites 5 and 12; two fields (elevation, azimuth) per satellite.
Bytes satellitesInView() {
  FrameBuilder f = subType(LUMO_RTCM3_999_STGSV);
  f.put(30, 345600123).put(4, 0).put(40, satelliteMask({5, 12})).put(40, 0).put(8, 0x03).put(1, 0);
  f.put_signed(8, 45).put(9, 120).put_signed(8, -5).put(9, 300);
  return f.frame();
}

// Bands 0 and 2, with satellites 1, 2 and 40, and 7.
Bytes activeSatellites() {
  FrameBuilder f = subType(LUMO_RTCM3_999_STGSA);
  f.put(30, 345600123).put(4, 0).put(1, 1).put(2, 3).put(4, 0x5).put(8, 9).put(8, 14).put(8, 17).put(1, 0);
  f.put(40, satelliteMask({1, 2, 40})).put(40, satelliteMask({7}));
  return f.frame();
}

}  // namespace

QByteArray sentence(const char* body) { return QByteArray::fromStdString(nmea_sentence(body) + "\r\n"); }

QVector<field_tree::Frame> nmeaSentences() {
  return {
      sentenceFrame(dv_global::NMEA, "GNGNS,092725.00,4717.11399,N,00833.91590,E,AAN,08,1.01,499.6,48.0,,,V",
                    "GNS of GPS, GLONASS and Galileo"),
      sentenceFrame(dv_global::NMEA, "GNGNS,092725.00,4717.11399,N,00833.91590,E,A,08,1.01,499.6,48.0,1.0,0001,S",
                    "GNS with a mode field of one character"),
      sentenceFrame(dv_global::NMEA, "GBGRS,082632.00,1,0.54,0.83,1.00,1.02,-2.12,2.64,-0.71,-1.18,0.25,,,,4,1",
                    "GRS of BeiDou"),
      sentenceFrame(dv_global::NMEA, "GNGGA,092725.00,4717.11399,N,00833.91590,E,,08,1.01,499.6,M,48.0,M,,",
                    "GGA with empty quality and differential fields"),
      sentenceFrame(dv_global::NMEA, "GNGSA,A,,,,,,,,,,,,,,,,,1", "GSA with an empty navigation mode"),
      sentenceFrame(dv_global::NMEA, "GNGSV,1,1,03,,10,100,30,07,20,200,,12,,,40,1", "GSV of talker GN"),
      sentenceFrame(dv_global::NMEA, "GPZDA,082710.00,07,05,2024,-05,30", "ZDA with a local zone"),
  };
}

QVector<field_tree::Frame> prvlSentences() {
  const int p = dv_global::PRVL;
  return {
      sentenceFrame(p, "PRVLCFGANTENNA,R,1,0", "CFGANTENNA"),
      sentenceFrame(p, "PRVLANTENNASTATUS,1,1,0,2", "ANTENNASTATUS version 1"),
      sentenceFrame(p, "PRVLANTENNASTATUS,2,1,2,3,4", "ANTENNASTATUS version 2"),
      sentenceFrame(p, "PRVLANTENNASTATUS,3,1,0,2,0,1", "ANTENNASTATUS version 3"),
      sentenceFrame(p, "PRVLCFGGEOFENCE,R,0,1,0,0,31.123456,121.654321,100.0,,,,,", "CFGGEOFENCE"),
      sentenceFrame(p, "PRVLGEOFENCESTATUS,1,083015.000,0,1,2,0", "GEOFENCESTATUS version 1"),
      sentenceFrame(p, "PRVLGEOFENCESTATUS,2,083015.000,0,1,2,0", "GEOFENCESTATUS version 2"),
      sentenceFrame(p, "PRVLCFGJAMMING,R,1", "CFGJAMMING"),
      sentenceFrame(p, "PRVLJAMMINGSTATUS,1,0", "JAMMINGSTATUS"),
      sentenceFrame(p, "PRVLCFGODO,W,1,120.5", "CFGODO reply to a write"),
      sentenceFrame(p, "PRVLODO,1,083015.000,1,1234.56", "ODO"),
      sentenceFrame(p, "PRVLCFGCAN,R,0,1,0,5,7", "CFGCAN"),
      sentenceFrame(p, "PRVLCFGMSGRATE,R,GGA,1,1", "CFGMSGRATE"),
      sentenceFrame(p, "PRVLCFGMSGRATE,R,1,0,GSV,5,1", "CFGMSGRATE with port fields"),
      sentenceFrame(p, "PRVLCFGSVIN,R,1,300,2.5,-2148744.123,4426641.456,4044655.789", "CFGSVIN"),
      sentenceFrame(p,
                    "PRVLPVT,1,288000,130524,080000.000,0,4,24,18,31.12345678,121.12345678,12.345,8.123,0.01,-0.02,"
                    "0.03,0.04,123.4,0.8,1.4",
                    "PVT version 1"),
      sentenceFrame(p, "PRVLPVT,2,288000,130524", "PVT version 2"),
      sentenceFrame(p, "PRVLCFGNMEADP,R,3,8,3,2,3,2", "CFGNMEADP"),
      sentenceFrame(p, "PRVLCFGNMEADP,ERROR,2", "CFGNMEADP error reply"),
      sentenceFrame(p, "PRVLCFGRCVRMODE,R,2", "CFGRCVRMODE"),
      sentenceFrame(p, "PRVLCFGUART,R,1,115200,8,0,1,0", "CFGUART reply to a read"),
      sentenceFrame(p, "PRVLCFGUART,OK,1,115200,8,0,1.5,0", "CFGUART OK reply"),
      sentenceFrame(p, "PRVLCFGUART,ERROR,3", "CFGUART error reply"),
      sentenceFrame(p, "PRVLCFGPPS,R,0,1,100,1,0,1", "CFGPPS"),
      sentenceFrame(p, "PRVLCFGPROT,R,1,0,3,7", "CFGPROT"),
      sentenceFrame(p, "PRVLCFGFIXRATE,R,100", "CFGFIXRATE"),
      sentenceFrame(p, "PRVLCFGSBAS,R,1F", "CFGSBAS"),
      sentenceFrame(p, "PRVLCFGCNST,R,1,1,1,1,0,0", "CFGCNST"),
      sentenceFrame(p, "PRVLGNSSTEMP,1,080000.000,45.5,0", "GNSSTEMP"),
      sentenceFrame(p, "PRVLINS,123456,4,31.1,121.2,10.5,0.1,0.2,-0.1,1.5,-2.5,270.25", "INS"),
      sentenceFrame(p, "PRVLEPE,1,1.25,2.5", "EPE version 1"),
      sentenceFrame(p, "PRVLEPE,2,0.5,0.6,1.2,0.8,1.4", "EPE version 2"),
      sentenceFrame(p, "PRVLEPE,3,1,2", "EPE version 3"),
      sentenceFrame(p, "PRVLDRCAL,1,3,1", "DRCAL"),
      sentenceFrame(p, "PRVLDRPVA,1,123456,080000.000,2,31.1,121.2,12.3,8.1,0.1,0.2,0.3,0.4,1.0,2.0,90.5", "DRPVA"),
      sentenceFrame(p, "PRVLVER,1,APP,V1.2.3,2024-05-17,09:30:12", "VER version 1"),
      sentenceFrame(p, "PRVLVER,2,BOOT,V0.9,2024-05-17,09:30:12", "VER version 2"),
      sentenceFrame(p, "PRVLVERNO,V1.2.3,2024-05-17,09:30:12", "VERNO main version"),
      sentenceFrame(p, "PRVLVERNO,SUB,V0.1.7", "VERNO sub-version"),
      sentenceFrame(p, "PRVLVERNO,ERROR,5", "VERNO error reply"),
      sentenceFrame(p, "PRVLEGMR,R,SN20240517001", "EGMR"),
      sentenceFrame(p, "PRVLUNIQID,OK,16,0123456789ABCDEF", "UNIQID"),
      sentenceFrame(p, "PRVLUNIQID,ERROR,7", "UNIQID error reply"),
      sentenceFrame(p, "PRVLCFGRTCM,R,7,1,-5,1,3,1,30", "CFGRTCM"),
      sentenceFrame(p, "PRVLCFGNMEATID,R,GN,1", "CFGNMEATID"),
      sentenceFrame(p, "PRVLSVINSTATUS,1,288000,2,0,0,300,300,-2148744.1,4426641.4,4044655.7,1.25", "SVINSTATUS"),
      sentenceFrame(p, "PRVLVEL,1,080000.000,0.1,0.2,-0.05,0.22,0.23,63.4,0.05,0.06,1.5", "VEL"),
      sentenceFrame(p, "PRVLCFGRTK,R,1,0", "CFGRTK"),
      sentenceFrame(p, "PRVLTXT,1,1,1,2,ANTENNA OPEN", "TXT"),
      sentenceFrame(p, "PRVLDOP,1,288000,1.5,1.2,0.8,1.0,0.7,0.5,0.5", "DOP"),
      sentenceFrame(p, "PRVLPL,1,288000,0.001,0,0,150,160,300,20,21,40,0,0,5", "PL"),
      sentenceFrame(p, "PRVLSPOOFINGSTATUS,1,0", "SPOOFINGSTATUS"),
      sentenceFrame(p, "PRVLCFGRA,R,0000FFFF", "CFGRA"),
      sentenceFrame(p, "PRVLCFGSIGNAL,R,7,3,5,31,7,1", "CFGSIGNAL"),
      sentenceFrame(p, "PRVLCFGSAT,R,1,1,4294967295,0", "CFGSAT"),
      sentenceFrame(p, "PRVLCFGRSID,R,1234", "CFGRSID"),
      sentenceFrame(p, "PRVLTAR,1,080000.000,4,0,1.025,-0.5,1.2,123.45,0.1,0.2,0.3,24", "TAR"),
      sentenceFrame(p, "PRVLCFGBLD,R,1.025", "CFGBLD"),
      sentenceFrame(p, "PRVLGSV,1,GPGSV,3,1,10,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45,1", "GSV form"),
      sentenceFrame(p, "PRVLGSA,1,GNGSA,A,3,01,02,12,14,,,,,,,,,1.6,0.9,1.3,1", "GSA form"),
      sentenceFrame(p, "PRVLRMC,1,GNRMC,083559.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V",
                    "RMC form"),
      sentenceFrame(p, "PRVLGGA,1,GNGGA,092725.00,4717.11399,N,00833.91590,E,4,08,1.01,499.6,M,48.0,M,1.0,0000",
                    "GGA form"),
      sentenceFrame(p, "PRVLCOLD", "COLD: a command without tree"),
  };
}

QVector<field_tree::Frame> pstmSentences() {
  const int n = dv_global::NMEA;
  return {
      sentenceFrame(n, "PSTMDR1,0.1,0.2,0.3,1.0,0.01,0.02,0.03,0.001,0.002,0.003,1.0005,0,0", "DR1"),
      sentenceFrame(n, "PSTMDR2,CAL_OK,AS_WAIT,1,0,2,0.15,0.25,1,0.5,1", "DR2"),
      sentenceFrame(n, "PSTMDRBSD,123.456,987654,0.01,0.02,0.03,0.1,0.2,0.3", "DRBSD"),
      sentenceFrame(n, "PSTMDRCAL,1,1,0,1,1,1,1,C", "DRCAL"),
      sentenceFrame(n, "PSTMDRCONFID,1.1,1.2,0.5,0,0.01,0.001,0,0.02,2.5,3.1,1.9,45.0,0.15", "DRCONFID"),
      sentenceFrame(n, "PSTMDRGPS,31.12345,121.54321,1.5,-0.5,1.3,0.8,1.0,0.25,0.05,0.01,12.5", "DRGPS"),
      sentenceFrame(n, "PSTMDRPVA,123.456,987654,31.12345,121.54321,12.5,1.5,-0.5,0.01,1.5,-2.5,270.25", "DRPVA"),
      sentenceFrame(n, "PSTMDRSINT,100,100,10,50,1.0,1.0,1.0,0.01,0.02,0.03,0.1,0.2,9.8,1013.25", "DRSINT"),
      sentenceFrame(n, "PSTMDRSVF,7,987654,0.1,0.2,9.8,0.01,0.02,0.03", "DRSVF"),
      sentenceFrame(n, "PSTMDRSVF,,987654,0.1,0.2,9.8,0.01,0.02,0.03", "DRSVF with an empty first field"),
      sentenceFrame(n, "PSTMDRSENMSG,3,123.456,1502.5,0", "DRSENMSG odometer"),
      sentenceFrame(n, "PSTMDRSENMSG,24,123.456,36.5,1", "DRSENMSG temperature"),
      sentenceFrame(n, "PSTMDRSENMSG,30,123.456,0.01,-0.02,9.81", "DRSENMSG accelerometer"),
      sentenceFrame(n, "PSTMDRSENMSG,31,123.456,0.1,0.2,-0.3", "DRSENMSG gyroscope"),
      sentenceFrame(n, "PSTMDRSENMSG,5,123.456,1,2", "DRSENMSG of another id"),
  };
}

QVector<field_tree::Frame> rtcm999Frames() {
  return {
      rtcm3Frame(WRITTEN_PATTERN_FRAME(subType(LUMO_RTCM3_999_RSS), LUMO_RTCM3_999_RSS_FIELDS), "999 RSS"),
      rtcm3Frame(configuration(), "999 RCC"),
      rtcm3Frame(receiverPvt(), "999 PVT"),
      rtcm3Frame(positionQuality(0x0001), "999 POSQM"),
      rtcm3Frame(interFrequencyBiases(), "999 IFB"),
      rtcm3Frame(WRITTEN_PATTERN_FRAME(subType(LUMO_RTCM3_999_EPVT), LUMO_RTCM3_999_EPVT_FIELDS), "999 EPVT"),
      rtcm3Frame(auxiliary(), "999 AUX"),
      rtcm3Frame(rfStatus(0x3F, true), "999 RFS"),
      rtcm3Frame(signalQuality(), "999 SIGQM2"),
      rtcm3Frame(satellitesInView(), "999 STGSV"),
      rtcm3Frame(activeSatellites(), "999 STGSA"),
  };
}

QVector<field_tree::Frame> rtcm3Frames() {
  QVector<field_tree::Frame> frames = {
      rtcm3Frame(msm4(), "1084 MSM4"),
      rtcm3Frame(WRITTEN_PATTERN_FRAME(FrameBuilder(1044), LUMO_RTCM3_1044_FIELDS), "1044"),
      rtcm3Frame(stationCut(), "1005 cut before ECEF-X"),
      rtcm3Frame(rtcm3_test::msm_frame(1127, {}, {}, {}).frame(), "1127 without satellites"),
  };
  frames += rtcm999Frames();
  frames += {
      rtcm3Frame(positionQuality(0x8000), "999 POSQM without protection level"),
      rtcm3Frame(rfStatus(0x00, false), "999 RFS without groups"),
      rtcm3Frame(rfStatus(0x20, false), "999 RFS with a short anti-spoofing list"),
  };
  return frames;
}

}  // namespace written
