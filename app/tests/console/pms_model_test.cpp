// The field-tree model: its rows and columns, the replacing of trees, the values its builders make of lumo's
// field records, and the text tables.
#include "pms_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

#include "dv_global.h"
#include "written_frames.h"

namespace {

PMSItem* ggaTree() {
  return PMSModel::buildMessageTree(dv_global::NMEA,
                                    written::sentence("GNGGA,092725.00,4717.11399,N,00833.91590,E,4,08,1.01,499.6,M,48.0,M,,"));
}

TEST(PMSModel, StartsWithoutRowsUnderThreeBlankCaptions) {
  PMSModel model;
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 3);
  for (int section : {0, 1, 2, 3}) {
    const QVariant caption = model.headerData(section, Qt::Horizontal, Qt::DisplayRole);
    EXPECT_TRUE(caption.isValid() && caption.toString().isEmpty()) << section;
  }
  EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// The model keeps Qt's contract through a reset and on a deep tree (an MSM7 satellite's signals).
TEST(PMSModel, KeepsTheModelContractThroughResets) {
  PMSModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setRootItem(ggaTree());
  const QVector<field_tree::Frame> frames = written::rtcm3Frames();
  model.setRootItem(PMSModel::buildMessageTree(dv_global::RTCM3, frames.first().bytes));
  const QModelIndex satellites = model.index(10, 0);
  ASSERT_EQ(satellites.data().toString(), "svsize");
  const QModelIndex satellite = model.index(0, 0, satellites);
  const QModelIndex signal = model.index(3, 0, satellite);
  EXPECT_EQ(signal.data().toString(), "sigid:16");
  EXPECT_EQ(model.parent(model.index(0, 2, signal)), signal);
  EXPECT_EQ(model.rowCount(model.index(1, 1, satellites)), 0);  // children hang on the first column only
}

TEST(PMSModel, ShowsNameValueAndUnitForTheDisplayRoleOnly) {
  PMSModel model;
  model.setRootItem(ggaTree());
  const QModelIndex name = model.index(0, 0);
  EXPECT_EQ(name.data().toString(), "name");
  EXPECT_EQ(model.index(0, 1).data().toString(), "NMEA-GGA");
  EXPECT_EQ(model.index(0, 2).data().toString(), "GN");
  EXPECT_FALSE(model.data(name, Qt::EditRole).isValid());
  EXPECT_FALSE(model.data(name, Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model.index(0, 3).isValid());
  EXPECT_FALSE(model.index(14, 1).data().isValid());  // "diffStation" is empty
  EXPECT_FALSE(model.flags(name) & Qt::ItemIsEditable);
}

TEST(PMSModel, ANewRootReplacesTheTreeAndANullRootKeepsIt) {
  PMSModel model;
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  model.setRootItem(ggaTree());
  ASSERT_EQ(model.rowCount(), 15);
  model.setRootItem(nullptr);
  EXPECT_EQ(model.rowCount(), 15);
  model.setRootItem(PMSModel::buildMessageTree(dv_global::RBX, QByteArray("\xB5\x62", 2)));
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(resets.count(), 2);
}

template <typename Field, typename Value>
Field fieldOf(Value value, int type, bool present = true) {
  Field field{};
  field.present = present ? 1 : 0;
  field.value = value;
  field.type = type;
  return field;
}

TEST(PMSModel, FieldValuesByWidth) {
  struct Case {
    const char* label;
    QVariant value;
    QVariant expected;
  };
  const Case cases[] = {
      {"u8 255", pms::fieldValue(fieldOf<LUMO_FIELD_U8_T>(uint8_t{255}, LUMO_TYPE_U8)), QVariant(int{255})},
      {"i8 0xFF", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_I8_T>(int8_t{-1}, LUMO_TYPE_I8)), QVariant(int{-1})},
      {"u16 65535", pms::fieldValue(fieldOf<LUMO_FIELD_U16_T>(uint16_t{65535}, LUMO_TYPE_U16)), QVariant(int{65535})},
      {"i16", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_I16_T>(int16_t{-300}, LUMO_TYPE_I16)), QVariant(int{-300})},
      {"u32", pms::fieldValue(fieldOf<LUMO_FIELD_U32_T>(uint32_t{4000000000u}, LUMO_TYPE_U32)), QVariant(uint{4000000000u})},
      {"i32", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_I32_T>(int32_t{-70000}, LUMO_TYPE_I32)), QVariant(int{-70000})},
      {"u64", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_U64_T>(uint64_t{1} << 39, LUMO_TYPE_U64)),
       QVariant(qulonglong{1} << 39)},
      {"double 100", pms::fieldValue(fieldOf<LUMO_FIELD_DOUBLE_T>(100.0, LUMO_TYPE_DOUBLE)), QVariant(QStringLiteral("100"))},
      {"double 2", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_DOUBLE_T>(2.0, LUMO_TYPE_DOUBLE)), QVariant(QStringLiteral("2"))},
      {"double 0.1", pms::fieldValue(fieldOf<LUMO_FIELD_DOUBLE_T>(0.1, LUMO_TYPE_DOUBLE)), QVariant(QStringLiteral("0.1"))},
      {"a millionth", pms::fieldValue(fieldOf<LUMO_FIELD_DOUBLE_T>(1e-6, LUMO_TYPE_DOUBLE)),
       QVariant(QStringLiteral("0.000001"))},
      {"1e21 in full", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_DOUBLE_T>(1e21, LUMO_TYPE_DOUBLE)),
       QVariant(QStringLiteral("1000000000000000000000"))},
      {"absent double", pms::fieldValue(fieldOf<LUMO_FIELD_DOUBLE_T>(5.0, LUMO_TYPE_DOUBLE, false)), QVariant()},
      {"absent u8", pms::fieldValue(fieldOf<LUMO_RTCM3_FIELD_U8_T>(uint8_t{7}, LUMO_TYPE_U8, false)), QVariant()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, c.expected) << c.label;
    EXPECT_EQ(c.value.type(), c.expected.type()) << c.label;
  }
}

TEST(PMSModel, TextTables) {
  const std::pair<int, const char*> messageTypes[] = {{0, "none"},    {1, "input"},   {2, "output"},
                                                      {3, "input/output"}, {4, "set"}, {8, "get"},
                                                      {12, "set/get"}, {16, "query"}, {32, "command"},
                                                      {64, "ok"},     {128, "error"}, {5, ""}};
  for (const auto& [code, text] : messageTypes) EXPECT_EQ(PMSModel::messageTypeText(code), text) << code;
  const char* qualities[] = {"Invalid", "GPS SPS Mode", "DGNSS", "PPS", "Fixed RTK", "Float RTK", "DR",
                             "Manual Input", "Simulator", ""};
  for (unsigned q = 0; q < std::size(qualities); ++q) EXPECT_EQ(PMSModel::ggaQualityText(q), qualities[q]) << q;
  const std::pair<unsigned, const char*> systems[] = {{1, "GP"},  {4, "GL"},  {8, "GAL"}, {16, "QZ"},
                                                      {32, "GB"}, {64, "IRN"}, {2, ""},   {255, ""}};
  for (const auto& [bit, text] : systems) EXPECT_EQ(PMSModel::systemMaskText(bit), text) << bit;
}

}  // namespace
