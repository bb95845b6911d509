// The RBX commands of the configuration window, from the values their pages show to the exact bytes and the
// logged label and text; every frame's check bytes are checked again by the receiver simulator's own routine.
#include <gtest/gtest.h>

#include <QProcess>

#include "rbx_commands.h"

namespace {

constexpr int kCheckTimeoutMs = 60000;

// Rate page values: rate, version (0x02, 0x03), IMU index (IMU1, IMU2), IMU index row shown.
const struct {
  const char* name;
  BinaryCommand command;
  const char* label;
  const char* sent;
} kRbxCommands[] = {
    {"UART query", rbxUartQuery(), "Get UART Interface Configuration:", "44 56 02 01 01 00 01 05 12"},
    {"UART set at 115200", rbxUartSet(0, 0, 0), "Set UART Interface Configuration:",
     "44 56 02 01 0C 00 01 01 00 00 00 C2 01 00 08 00 01 00 DD 64"},
    {"UART set at 921600", rbxUartSet(3, 0, 0), "Set UART Interface Configuration:",
     "44 56 02 01 0C 00 01 01 00 00 00 10 0E 00 08 00 01 00 38 D4"},
    {"rate query, IMU row hidden, version list 0x02", rbxRateQuery({3, 0, 0, false}),
     "Get Message Rate on Current Interface:", "44 56 02 10 03 00 10 01 03 29 B2"},
    {"rate query, IMU row shown, version 0x03", rbxRateQuery({3, 1, 1, true}),
     "Get Message Rate on Current Interface:", "44 56 02 10 03 00 10 01 03 29 B2"},
    {"rate query, IMU row shown, version 0x02, IMU1", rbxRateQuery({3, 0, 0, true}),
     "Get Message Rate on Current Interface:", "44 56 02 10 04 00 10 01 02 01 2A E0"},
    {"rate query, IMU row shown, version 0x02, IMU2", rbxRateQuery({3, 0, 1, true}),
     "Get Message Rate on Current Interface:", "44 56 02 10 04 00 10 01 02 02 2B E1"},
    {"rate set 10 Hz, version 0x03", rbxRateSet({1, 1, 0, true}), "Set Message Rate on Current Interface:",
     "44 56 02 10 05 00 10 01 0A 00 03 35 2A"},
    {"rate set 100 Hz, version 0x02, IMU1", rbxRateSet({3, 0, 0, true}), "Set Message Rate on Current Interface:",
     "44 56 02 10 06 00 10 01 64 00 02 01 90 CE"},
    {"rate set 400 Hz, version 0x02, IMU row hidden", rbxRateSet({5, 0, 1, false}),
     "Set Message Rate on Current Interface:", "44 56 02 10 05 00 10 01 90 01 02 BB BD"},
    {"IMU restart", rbxImuRestart(), "Restarts the IMU system:", "44 56 03 01 04 00 00 00 01 00 09 39"},
    {"parameters saved", rbxParameters(0), "Save:", "44 56 03 02 02 00 01 00 08 26"},
    {"parameters restored", rbxParameters(1), "Restore:", "44 56 03 02 02 00 02 00 09 28"},
    {"firmware version", rbxVersionQuery(), "Queries the firmware version message:", "44 56 06 01 00 00 07 1B"},
    {"serial number", rbxSerialNumberQuery(), "Queries the SN information:", "44 56 06 02 01 00 01 0A 2A"},
    {"main version", rbxInternalVersionQuery(0), "Queries MainVer message:", "44 56 06 10 01 00 01 18 62"},
    {"sub version", rbxInternalVersionQuery(1), "Queries SubVer message:", "44 56 06 10 01 00 02 19 63"},
    {"IMU algorithm version", rbxInternalVersionQuery(2), "Queries IMU Algo message:", "44 56 06 10 01 00 0C 23 6D"},
    {"IMU calibration status", rbxCalibrationStatusQuery(), "Queries the IMU status information:",
     "44 56 10 02 00 00 12 46"},
};

TEST(RbxCommands, BuildTheFramesTheModuleReads) {
  for (const auto& row : kRbxCommands) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.command.text, QString::fromLatin1(row.sent));
    EXPECT_EQ(row.command.bytes, QByteArray::fromHex(QByteArray(row.sent).replace(' ', "")));
    EXPECT_EQ(row.command.label, QString::fromLatin1(row.label));
    EXPECT_TRUE(row.command.refusal.isEmpty());
  }
}

// The simulator answers only frames whose check bytes its own Fletcher routine accepts.
TEST(RbxCommands, TheSimulatorAcceptsEveryFramesCheck) {
  const char* program =
      "import importlib.machinery, importlib.util, sys\n"
      "loader = importlib.machinery.SourceFileLoader('sim', sys.argv[1])\n"
      "sim = importlib.util.module_from_spec(importlib.util.spec_from_loader('sim', loader))\n"
      "loader.exec_module(sim)\n"
      "for line in sys.stdin:\n"
      "    print(1 if sim.RbxFrame.holds(bytes.fromhex(line)) else 0)\n";
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(program),
                                           QStringLiteral(DRAVO_SIM_RECEIVER)});
  ASSERT_TRUE(python.waitForStarted(kCheckTimeoutMs));
  for (const auto& row : kRbxCommands) python.write(row.command.bytes.toHex() + '\n');
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished(kCheckTimeoutMs)) << python.readAllStandardError().toStdString();
  const QList<QByteArray> verdicts = python.readAllStandardOutput().split('\n');
  ASSERT_GE(verdicts.size(), static_cast<int>(std::size(kRbxCommands))) << python.readAllStandardError().toStdString();
  for (std::size_t i = 0; i < std::size(kRbxCommands); ++i) {
    EXPECT_EQ(verdicts[static_cast<int>(i)], "1") << kRbxCommands[i].name;
  }
}

}  // namespace
