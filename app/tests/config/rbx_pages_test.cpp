// The configuration window's RBX pages: every button sends its frame once and logs it, the rate frames' form
// follows the IMU index row, the baud-rate check, and the module's replies (records by value, filled by hand)
// written into the pages.
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <algorithm>
#include <functional>
#include <type_traits>

#include "configuration_window.h"
#include "rbx_commands.h"
#include "screens.h"

namespace {

using namespace dv::test;

constexpr const char* kRateWarning =
    "There is an error in the Baud Rate and Message Rate of UART Interface configuration, please check again!";

QString lastLine(const Window& w) {
  const QString log = w.find<QTextEdit>("textEdit")->toPlainText();
  return log.mid(log.lastIndexOf('\n') + 1);
}

int lineCount(const Window& w) { return w.find<QTextEdit>("textEdit")->document()->blockCount(); }

QComboBox* combo(const Window& w, const char* name) { return w.find<QComboBox>(name); }

TEST(RbxPages, EachButtonSendsItsFrameOnceAndLogsIt) {
  Window w;
  w.window.showModelCommands("HX3T(00)", "");  // the IMU index row shown
  combo(w, "comboBoxRBXCFG_MSGMsgVer")->setCurrentIndex(0);
  combo(w, "comboBoxRBXCFG_MSGIMUIndex")->setCurrentIndex(1);
  combo(w, "comboBoxRBXCTL_PARMode")->setCurrentIndex(1);
  combo(w, "comboBoxRBXINF_INTVERID")->setCurrentIndex(2);
  const struct {
    const char* button;
    BinaryCommand command;
  } kButtons[] = {
      {"Query_RBXCFG_UART", rbxUartQuery()},
      {"Set_RBXCFG_UART", rbxUartSet(2, 0, 0)},
      {"Query_RBXCFG_MSG", rbxRateQuery({3, 0, 1, true})},
      {"Set_RBXCFG_MSG", rbxRateSet({3, 0, 1, true})},
      {"Set_RBXCTL_RTS", rbxImuRestart()},
      {"Set_RBXCTL_PAR", rbxParameters(1)},
      {"Query_RBXINF_VER", rbxVersionQuery()},
      {"Query_RBXINF_SN", rbxSerialNumberQuery()},
      {"Query_RBXINF_INTVER", rbxInternalVersionQuery(2)},
      {"Query_RBXSEN_IMUCALSTATUS", rbxCalibrationStatusQuery()},
  };
  for (const auto& row : kButtons) {
    SCOPED_TRACE(row.button);
    w.sent.clear();
    w.click(row.button);
    EXPECT_EQ(w.sent, QList<QByteArray>{row.command.bytes});
    EXPECT_TRUE(lastLine(w).endsWith("] " + row.command.label + row.command.text)) << lastLine(w).toStdString();
    EXPECT_EQ(w.find<QTextEdit>("textEdit")->textColor(), QColor("#6699FF"));
  }
}

TEST(RbxPages, RateFramesCarryAnImuIndexOnlyWhileTheRowIsShownAndTheVersionIs2) {
  Window w;
  combo(w, "comboBoxRBXCFG_MSGMsgVer")->setCurrentIndex(0);
  w.window.showModelCommands("HX8T(AJ)", "HX8T_FTM.1");  // RBX pages without the IMU index row
  w.click("Query_RBXCFG_MSG");
  w.window.showModelCommands("HX3T(00)", "");
  w.click("Query_RBXCFG_MSG");
  combo(w, "comboBoxRBXCFG_MSGMsgVer")->setCurrentIndex(1);
  w.click("Query_RBXCFG_MSG");
  EXPECT_EQ(w.sent, (QList<QByteArray>{rbxRateQuery({3, 0, 0, false}).bytes, rbxRateQuery({3, 0, 0, true}).bytes,
                                       rbxRateQuery({3, 1, 0, true}).bytes}));
  EXPECT_EQ(w.sent[0], w.sent[2]);  // both without an index, version 0x03
}

TEST(RbxPages, TheVersionListEnablesTheImuIndexRowOnlyAt2) {
  Window w;
  EXPECT_FALSE(w.find("comboBoxRBXCFG_MSGIMUIndex")->isEnabled());  // "0x03" at the start
  for (int entry : {0, 1, 0}) {
    combo(w, "comboBoxRBXCFG_MSGMsgVer")->setCurrentIndex(entry);
    EXPECT_EQ(w.find("comboBoxRBXCFG_MSGIMUIndex")->isEnabled(), entry == 0);
    EXPECT_EQ(w.find("label_IMUIndex")->isEnabled(), entry == 0);
  }
}

TEST(RbxPages, ABaudRateTooSlowForTheImuRateIsReportedButBlocksNothing) {
  const struct {
    int rateEntry;
    int baudEntry;  // 115200, 230400, 460800, 921600
    bool warned;
  } kCases[] = {{3, 0, false}, {4, 0, true}, {5, 0, true}, {4, 1, false}, {5, 1, true},
                {5, 2, false}, {5, 3, false}, {0, 0, false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::Message() << "rate " << row.rateEntry << " baud " << row.baudEntry);
    Window w;
    combo(w, "comboBoxRBXCFG_MSGRate")->setCurrentIndex(row.rateEntry);
    combo(w, "comboBoxRBXCFG_UARTBaudRate")->setCurrentIndex(row.baudEntry == 2 ? 3 : 2);
    combo(w, "comboBoxRBXCFG_UARTBaudRate")->setCurrentIndex(row.baudEntry);
    EXPECT_EQ(lastLine(w).endsWith(kRateWarning), row.warned) << lastLine(w).toStdString();
    if (row.warned) {
      EXPECT_EQ(w.find<QTextEdit>("textEdit")->textColor(), QColor("#ff0000"));
    }
    w.click("Set_RBXCFG_UART");
    EXPECT_EQ(w.sent.size(), 1);
  }
  // Changing the rate list checks nothing.
  Window w;
  combo(w, "comboBoxRBXCFG_UARTBaudRate")->setCurrentIndex(0);
  combo(w, "comboBoxRBXCFG_MSGRate")->setCurrentIndex(5);
  EXPECT_EQ(lineCount(w), 1);
  EXPECT_TRUE(lastLine(w).isEmpty());
}

TEST(RbxPages, AUartReplyThatChangesTheBaudRateIsCheckedToo) {
  Window w;
  combo(w, "comboBoxRBXCFG_MSGRate")->setCurrentIndex(4);  // 200 Hz
  LUMO_RBX_UART reply{};
  reply.baud_rate = 115200;
  w.window.updateRBXUART(reply);
  EXPECT_EQ(w.index("comboBoxRBXCFG_UARTBaudRate"), 0);
  EXPECT_TRUE(lastLine(w).endsWith(kRateWarning));
  const int lines = lineCount(w);
  w.window.updateRBXUART(reply);  // the text stays
  EXPECT_EQ(lineCount(w), lines);
}

// Records as the RBX front end hands them over; each case starts from a fresh window.
struct ReplyCase {
  const char* name;
  std::function<void(configurationAll&)> deliver;
  std::function<void(Window&)> check;
};

LUMO_RBX_ACK ack(uint8_t result, std::initializer_list<uint8_t> frame) {
  LUMO_RBX_ACK reply{};
  std::copy(frame.begin(), frame.end(), reply.base.frame);
  reply.base.frame_length = static_cast<uint16_t>(frame.size());
  reply.result = result;
  return reply;
}

LUMO_RBX_CFG_MSG rate(uint16_t hz, uint8_t version, uint8_t imu) {
  LUMO_RBX_CFG_MSG reply{};
  reply.rate = hz;
  reply.version = version;
  reply.imu_index = imu;
  return reply;
}

template <typename Record>
Record versionRecord(const char* version, const char* date, const char* time) {
  Record reply{};
  if constexpr (std::is_same_v<Record, LUMO_RBX_INF_VER>) {
    setText(reply.version, version);
  } else {
    setText(reply.text, version);
  }
  setText(reply.version_10, date);
  setText(reply.version_8, time);
  return reply;
}

LUMO_RBX_INF_SN serial(std::initializer_list<uint8_t> bytes, uint8_t count) {
  LUMO_RBX_INF_SN reply{};
  std::copy(bytes.begin(), bytes.end(), reply.sn);
  reply.sn_length = count;
  return reply;
}

LUMO_RBX_IMUCALSTATUS calibration(uint8_t status) {
  LUMO_RBX_IMUCALSTATUS reply{};
  reply.status = status;
  return reply;
}

void expectAckLine(const Window& w, const QString& ending, const QColor& colour) {
  EXPECT_TRUE(lastLine(w).endsWith(ending)) << lastLine(w).toStdString();
  EXPECT_EQ(w.find<QTextEdit>("textEdit")->textColor(), colour);
}

const QColor kCommandColour("#6699FF");

TEST(RbxPages, RepliesFillTheirPages) {
  const ReplyCase kCases[] = {
      {"ACK success", [](auto& c) { c.updateRBXACK(ack(0, {0x44, 0x56, 0x01, 0x01, 0x04, 0x00, 0x02, 0x01, 0x00, 0x00, 0x0B, 0x2C})); },
       [](Window& w) { expectAckLine(w, "] 44 56 01 01 04 00 02 01 00 00 0B 2C  ACK:Execution successful", QColor("#33CC33")); }},
      {"ACK invalid parameters", [](auto& c) { c.updateRBXACK(ack(1, {0x44, 0x56})); },
       [](Window& w) { expectAckLine(w, "] 44 56  ACK:Invalid parameters", QColor("#FFCC00")); }},
      {"ACK failed, check bytes of 0x80 and more", [](auto& c) { c.updateRBXACK(ack(2, {0x44, 0x56, 0x80, 0xFF})); },
       [](Window& w) { expectAckLine(w, "] 44 56 80 FF  ACK:Execution failed", QColor("#FF0000")); }},
      {"ACK code 3 keeps the colour", [](auto& c) { c.updateRBXACK(ack(3, {0x44, 0x56})); },
       [](Window& w) { expectAckLine(w, "] 44 56  ACK:", kCommandColour); }},
      {"ACK whose length says 2000",
       [](auto& c) {
         LUMO_RBX_ACK reply = ack(0, {});
         reply.base.frame_length = 2000;
         c.updateRBXACK(reply);
       },
       [](Window& w) { EXPECT_EQ(lastLine(w).count(QStringLiteral("00 ")), 1024); }},
      {"UART 921600", [](auto& c) { LUMO_RBX_UART r{}; r.baud_rate = 921600; c.updateRBXUART(r); },
       [](Window& w) { EXPECT_EQ(w.index("comboBoxRBXCFG_UARTBaudRate"), 3); }},
      {"UART 57600 leaves the list", [](auto& c) { LUMO_RBX_UART r{}; r.baud_rate = 57600; c.updateRBXUART(r); },
       [](Window& w) { EXPECT_EQ(w.index("comboBoxRBXCFG_UARTBaudRate"), 2); }},
      {"rate 400 Hz, version 2 while the row is hidden", [](auto& c) { c.updateRBXMSG(rate(400, 2, 2)); },
       [](Window& w) {
         EXPECT_EQ(w.index("comboBoxRBXCFG_MSGRate"), 5);
         EXPECT_EQ(w.index("comboBoxRBXCFG_MSGMsgVer"), 0);
         EXPECT_EQ(w.index("comboBoxRBXCFG_MSGIMUIndex"), 0);  // the hidden row is not touched
       }},
      {"rate 25 Hz, version 4, IMU 3: lists kept", [](auto& c) { c.updateRBXMSG(rate(25, 4, 3)); },
       [](Window& w) {
         EXPECT_EQ(w.index("comboBoxRBXCFG_MSGRate"), 3);
         EXPECT_EQ(w.index("comboBoxRBXCFG_MSGMsgVer"), 1);
       }},
      {"firmware version", [](auto& c) { c.updateRBXINFVER(versionRecord<LUMO_RBX_INF_VER>("HX3T_1.2", "2026-11-20", "10:20:30")); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditFVersion"), "HX3T_1.2 2026-11-20 10:20:30"); }},
      {"firmware version rejected: texts empty", [](auto& c) { c.updateRBXINFVER(LUMO_RBX_INF_VER{}); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditFVersion"), "  "); }},
      {"texts without a terminator end at their arrays",
       [](auto& c) { c.updateRBXINFVER(versionRecord<LUMO_RBX_INF_VER>("v", "2026-11-20+", "10:20:30+")); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditFVersion"), "v 2026-11-20+ 10:20:30+"); }},
      {"internal version", [](auto& c) { c.updateRBXINFINTVER(versionRecord<LUMO_RBX_INF_INVER>("IMU_7", "", "")); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXINF_INTVERID"), "IMU_7  "); }},
      {"serial number", [](auto& c) { c.updateRBXINFSN(serial({0x0A, 0xBC, 0x00, 0xFF}, 4)); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXINF_SNINFSN"), "0ABC00FF"); }},
      {"serial number without bytes",
       [](auto& c) {
         c.updateRBXINFSN(serial({0x12}, 1));
         c.updateRBXINFSN(serial({}, 0));
       },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXINF_SNINFSN"), ""); }},
      {"serial number count beyond its array", [](auto& c) { c.updateRBXINFSN(serial({0x01}, 40)); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXINF_SNINFSN"), "01" + QString(62, '0')); }},
      {"calibration passed", [](auto& c) { c.updateRBXIMUCALSTATUS(calibration(2)); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXSEN_IMUCALSTATUS"), "0x02 : Calibration passed."); }},
      {"calibration not fully executed", [](auto& c) { c.updateRBXIMUCALSTATUS(calibration(1)); },
       [](Window& w) {
         EXPECT_EQ(w.text("lineEditRBXSEN_IMUCALSTATUS"), "0x01 : The calibration phase was not fully executed.");
       }},
      {"no calibration", [](auto& c) { c.updateRBXIMUCALSTATUS(calibration(0)); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXSEN_IMUCALSTATUS"), "0x00: no calibration parameters or error."); }},
      {"calibration status 7", [](auto& c) { c.updateRBXIMUCALSTATUS(calibration(7)); },
       [](Window& w) { EXPECT_EQ(w.text("lineEditRBXSEN_IMUCALSTATUS"), "N/A"); }},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    Window w;
    w.click("Query_RBXINF_VER");  // a command line in the command colour before
    w.window.showModelCommands("HX8T(AA)", "HX8T_ID_1");
    row.deliver(w.window);
    row.check(w);
    EXPECT_EQ(w.sent.size(), 1);  // replies send nothing
  }
}

TEST(RbxPages, RateRepliesSetTheShownImuIndexRow) {
  Window w;
  w.window.showModelCommands("HX3T(00)", "");
  w.window.updateRBXMSG(rate(200, 2, 2));
  EXPECT_EQ(w.index("comboBoxRBXCFG_MSGMsgVer"), 0);
  EXPECT_TRUE(w.find("comboBoxRBXCFG_MSGIMUIndex")->isEnabled());
  EXPECT_TRUE(w.find("label_IMUIndex")->isEnabled());
  EXPECT_EQ(w.index("comboBoxRBXCFG_MSGIMUIndex"), 1);
  w.window.updateRBXMSG(rate(10, 2, 3));  // an index beyond the list keeps the entry
  EXPECT_EQ(w.index("comboBoxRBXCFG_MSGIMUIndex"), 1);
  w.window.updateRBXMSG(rate(10, 3, 1));
  EXPECT_EQ(w.index("comboBoxRBXCFG_MSGMsgVer"), 1);
  EXPECT_FALSE(w.find("comboBoxRBXCFG_MSGIMUIndex")->isEnabled());
  EXPECT_FALSE(w.find("label_IMUIndex")->isEnabled());
  EXPECT_EQ(w.index("comboBoxRBXCFG_MSGIMUIndex"), 1);
}

TEST(RbxPages, PicturesOfTheLastPages) {
  Window w;
  w.window.resize(1365, 830);
  w.window.showModelCommands("HX3T(00)", "");
  w.window.updateRBXINFVER(versionRecord<LUMO_RBX_INF_VER>("HX3T_1.2", "2026-11-20", "10:20:30"));
  w.window.updateRBXINFSN(serial({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}, 6));
  w.window.updateRBXINFINTVER(versionRecord<LUMO_RBX_INF_INVER>("IMU_ALGO_7", "", ""));
  w.window.updateRBXIMUCALSTATUS(calibration(2));
  auto* stack = w.find<QStackedWidget>("stackedWidget");
  for (int index = 43; index < stack->count(); ++index) {
    stack->setCurrentIndex(index);
    EXPECT_TRUE(saveScreen(&w.window, QStringLiteral("configuration_page_") + stack->currentWidget()->objectName().mid(5)));
  }
}

}  // namespace
