// Which frames get which tree, frames that are no message or only part of one, and the trees' rules that the
// console decides beyond its tables.
#include <gtest/gtest.h>
#include <memory>

#include "dv_global.h"
#include "field_tree_dump.h"
#include "pms_model.h"
#include "rtcm3_frames.hpp"
#include "written_frames.h"

namespace {

using rtcm3_test::FrameBuilder;

constexpr char kGga[] = "GNGGA,092725.00,4717.11399,N,00833.91590,E,4,08,1.01,499.6,M,48.0,M,1.0,0000";

std::unique_ptr<PMSItem> tree(int protocol, const QByteArray& bytes) {
  return std::unique_ptr<PMSItem>(PMSModel::buildMessageTree(protocol, bytes));
}

QByteArray bytesOf(const rtcm3_test::Bytes& frame) {
  return QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}

QByteArray subTypeFrame(uint32_t subType) {
  FrameBuilder builder(LUMO_RTCM3_999_MSG_NUM);
  builder.put(8, subType).put(32, 0x12345678);
  return bytesOf(builder.frame());
}

// The first node's value: the message's label, or nothing for an empty tree.
QString label(const PMSItem& root) {
  return root.children().isEmpty() ? QString() : root.children().first()->value().toString();
}

TEST(FieldTreeDispatch, TheFamilyFollowsTheProtocolAndTheFramesAddress) {
  struct Case {
    const char* label;
    int protocol;
    QByteArray bytes;
    const char* tree;  // the first node's value; empty for a tree without nodes
  };
  const Case cases[] = {
      {"GGA", dv_global::NMEA, written::sentence(kGga), "NMEA-GGA"},
      {"GGA of protocol NONE", dv_global::NONE, written::sentence(kGga), "NMEA-GGA"},
      {"GGA on a PRVL row", dv_global::PRVL, written::sentence(kGga), "NMEA-GGA"},
      {"PRVL sentence on an NMEA row", dv_global::NMEA, written::sentence("PRVLCFGUART,ERROR,3"), "CFGUART"},
      {"PSTM sentence", dv_global::NMEA, written::sentence("PSTMDRCAL,1,1,0,1,1,1,1,C"), "DRCAL"},
      {"PRVL restart command", dv_global::PRVL, written::sentence("PRVLCOLD"), ""},
      {"PRVL name the library does not know", dv_global::PRVL, written::sentence("PRVLFOO,1"), ""},
      {"standard sentence without parser", dv_global::NMEA, written::sentence("GNGST,1,2,3"), ""},
      {"talker with bytes above 0x7F", dv_global::NMEA, QByteArray("$\xC3\xA9GGA,1*00\r\n"), "NMEA-GGA"},
      {"type with bytes above 0x7F", dv_global::NMEA, QByteArray("$GP\xC3\xA9\x41,1*00\r\n"), ""},
      {"RBX frame", dv_global::RBX, QByteArray("\xB5\x62\x01\x07\x00\x00\x08\x19", 8), ""},
      {"E2E frame of 1039 bytes", dv_global::E2E, QByteArray(1039, '\x2A'), ""},
      {"sentence of 2000 characters", dv_global::NMEA, "$GPGGA," + QByteArray(1993, '1'), ""},
      {"four bytes", dv_global::NMEA, "$GPG", ""},
      {"no bytes", dv_global::NMEA, QByteArray(), ""},
      {"no RTCM 3 bytes", dv_global::RTCM3, QByteArray(), ""},
      {"RTCM 3 frame over 1029 bytes", dv_global::RTCM3, bytesOf(FrameBuilder(1005).frame()) + QByteArray(1030, 0), ""},
      {"1041", dv_global::RTCM3, bytesOf(FrameBuilder(1041).put(6, 1).frame()), ""},
      {"1045", dv_global::RTCM3, bytesOf(FrameBuilder(1045).put(6, 1).frame()), ""},
      {"1076 (MSM6)", dv_global::RTCM3, bytesOf(FrameBuilder(1076).put(12, 1).frame()), ""},
      {"999 OBSQM", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_OBSQM), ""},
      {"999 RESP", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_RESP), ""},
      {"999 FWVER", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_FWVER), ""},
      {"999 IFBDATA", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_IFBDATA), ""},
      {"999 STGST", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_STGST), ""},
      {"999 SENS", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_SENS), ""},
      {"999 RSS", dv_global::RTCM3, subTypeFrame(LUMO_RTCM3_999_RSS), "RSS(1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(label(*tree(c.protocol, c.bytes)), c.tree) << c.label;
}

// A sentence cut short, or holding a NUL or bytes that are no UTF-8, still shows every node of its tree; its
// fields end where the parser stops reading.
TEST(FieldTreeDispatch, SentencesThatParseInPartShowEveryNode) {
  struct Case {
    const char* label;
    QByteArray sentence;
    QString time;
    QString lat;
  };
  const QString replacement(QChar::ReplacementCharacter);
  const Case cases[] = {
      {"cut in the latitude", "$GNGGA,092725.00,4717.1", "092725.00", "4717.1"},
      {"NUL in the time", QByteArray("$GNGGA,0927\0" "25.00,4717.11399,N*00\r\n", 32), "0927", ""},
      {"no UTF-8 in the time", "$GNGGA,09\xFF\xC3" "25.00,4717.11399,N,00833.91590,E,1,08*00\r\n",
       "09" + replacement + replacement + "25.00", "4717.11399"},
  };
  for (const Case& c : cases) {
    const auto root = tree(dv_global::NMEA, c.sentence);
    ASSERT_EQ(root->children().size(), 15) << c.label;
    EXPECT_EQ(field_tree::find(root.get(), QStringLiteral("time"))->value(), c.time) << c.label;
    EXPECT_EQ(field_tree::find(root.get(), QStringLiteral("lat"))->value(), c.lat) << c.label;
    EXPECT_FALSE(field_tree::find(root.get(), QStringLiteral("diffStation"))->value().isValid()) << c.label;
  }
}

const field_tree::Frame& writtenFrame(const char* label) {
  static const QVector<field_tree::Frame> frames =
      written::nmeaSentences() + written::prvlSentences() + written::pstmSentences() + written::rtcm3Frames();
  for (const field_tree::Frame& frame : frames) {
    if (frame.kind == QLatin1String(label)) return frame;
  }
  ADD_FAILURE() << "no written frame " << label;
  return frames.first();
}

// Where the trees' tables and the library's records disagree, the tree shows what the record holds.
TEST(FieldTreeRules, TreesShowWhatTheRecordsHold) {
  struct Case {
    const char* frame;
    const char* path;
    QVariant value;        // invalid: an empty cell
    const char* unit = nullptr;
  };
  const Case cases[] = {
      // The PRVL form of GSV names the system of its embedded sentence's talker.
      {"GSV form", "signalId", QStringLiteral("GP-L1 C/A(1)")},
      // RF status lists the slots of the validity masks' set bits: power slots 0 and 2, AGC slots 1 and 2.
      {"999 RFS", "CW data/cw_pwr/cw_pwr", 1000u},
      {"999 RFS", "AGC data/agc_data/agc_data_0", 2047},
      // The horizontal protection level is metric 0, flagged by bit 0 of the mask.
      {"999 POSQM", "pro_lv_hor", 1234u},
      // Whole seconds, as the parser keeps them.
      {"999 EPVT", "tow", QStringLiteral("0"), "s"},
      {"999 PVT", "epo_t", 345600u, "s"},
      // The year in its full width; GRS residuals as the doubles the parser reads.
      {"ZDA with a local zone", "year", 2024},
      {"GRS of BeiDou", "resi/resi", QStringLiteral("0.54")},
      // Configuration words as Latin-1 characters, least significant byte first.
      {"999 RCC", "cfg_word", QString::fromLatin1("ABCD\0\x80\xFF\0", 8)},
  };
  for (const Case& c : cases) {
    const field_tree::Frame& frame = writtenFrame(c.frame);
    const auto root = tree(frame.protocol, frame.bytes);
    const PMSItem* node = field_tree::find(root.get(), QLatin1String(c.path));
    ASSERT_NE(node, nullptr) << c.frame << " " << c.path;
    if (c.value.type() == QVariant::String) {
      EXPECT_EQ(node->value().toString(), c.value.toString()) << c.frame << " " << c.path;
    } else {
      EXPECT_EQ(node->value(), c.value) << c.frame << " " << c.path;
    }
    if (c.unit != nullptr) {
      EXPECT_EQ(node->unit(), c.unit) << c.frame << " " << c.path;
    }
  }
  const auto withoutLevel = tree(dv_global::RTCM3, writtenFrame("999 POSQM without protection level").bytes);
  EXPECT_EQ(field_tree::find(withoutLevel.get(), QStringLiteral("pro_lv_hor")), nullptr);
}

}  // namespace
