// The serial layer's requests to the terminal, checked against a stand-in: line levels, the settings of an
// opened port (raw bytes, no hang-up on close), parity, baud changes, refusals and the debug dumps.
#include "fake_serial.h"
#include "nv_uart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <asm/termbits.h>
#include <string>

namespace {

using flash_test::fake_line;

constexpr int kBaud = 921600;

class SerialLayer : public ::testing::Test {
 protected:
  void TearDown() override {
    rts_state = 0;
    dtr_state = 0;
    Nv_UartDebug = 0;
  }

  // Opens the fake port with the levels the entry stored.
  int open_with(int rts, int dtr) {
    serial_CfgRTS(kNoPort, rts);
    serial_CfgDTR(kNoPort, dtr);
    return serial_open("ttyUSB0", kBaud);
  }

  fake_line line;
};

struct level_case {
  const char* legend;
  int rts;
  int dtr;
  bool rts_raised;
  bool dtr_raised;
  friend void PrintTo(const level_case& row, std::ostream* out) { *out << row.legend; }
};

class SerialLevels : public SerialLayer, public ::testing::WithParamInterface<level_case> {};

TEST_P(SerialLevels, OpenAppliesTheStoredLevels) {
  const level_case& row = GetParam();
  const int port = open_with(row.rts, row.dtr);
  ASSERT_EQ(port, flash_test::fake_serial::kPort);
  EXPECT_EQ(line.serial.lines.at(control_line::rts), row.rts_raised);
  EXPECT_EQ(line.serial.lines.at(control_line::dtr), row.dtr_raised);
  serial_close(port);
}

INSTANTIATE_TEST_SUITE_P(Levels, SerialLevels,
                         ::testing::Values(level_case{"-R 0 -T 1", 0, 1, false, true},
                                           level_case{"neither given", -1, -1, true, true},
                                           level_case{"-R 1 -T 0", 1, 0, true, false}));

TEST_F(SerialLayer, OpenMakesARawLineThatKeepsItsLevelsOnClose) {
  line.serial.settings.input_flags = ICRNL | IXON | IXOFF;
  line.serial.settings.output_flags = OPOST | ONLCR;
  line.serial.settings.local_flags = ECHO | ICANON | ISIG;
  line.serial.settings.control_flags = HUPCL | CRTSCTS | PARENB | PARODD | CSTOPB | CS7 | B9600;
  const int port = open_with(1, 1);
  ASSERT_GE(port, 0);
  const port_settings& applied = line.serial.settings;
  EXPECT_EQ(line.serial.opened_path, "/dev/ttyUSB0");
  EXPECT_EQ(applied.control_flags & HUPCL, 0u) << "closing would drop RTS and DTR";
  EXPECT_EQ(applied.control_flags & (CRTSCTS | PARENB | CSTOPB | CSIZE), static_cast<std::uint32_t>(CS8));
  EXPECT_EQ(applied.control_flags & CBAUD, static_cast<std::uint32_t>(B921600));
  EXPECT_EQ(applied.control_flags & (CLOCAL | CREAD), static_cast<std::uint32_t>(CLOCAL | CREAD));
  EXPECT_EQ(applied.input_flags & (ICRNL | IXON | IXOFF), 0u);
  EXPECT_EQ(applied.output_flags & OPOST, 0u);
  EXPECT_EQ(applied.local_flags & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(applied.control_chars[VMIN], 0);
  EXPECT_EQ(applied.control_chars[VTIME], 0);
  serial_close(port);
}

TEST_F(SerialLayer, AnyOtherRateGoesAsItsNumber) {
  const int port = serial_open("/dev/ttyS1", 250000);
  ASSERT_GE(port, 0);
  EXPECT_EQ(line.serial.opened_path, "/dev/ttyS1");
  EXPECT_EQ(line.serial.settings.control_flags & CBAUD, static_cast<std::uint32_t>(BOTHER));
  EXPECT_EQ(line.serial.settings.output_speed, 250000u);
  EXPECT_EQ(serial_change_br(port, 460800), 0);
  EXPECT_EQ(line.serial.settings.control_flags & CBAUD, static_cast<std::uint32_t>(B460800));
  EXPECT_EQ(line.serial.last_apply, apply_when::after_output) << "queued bytes leave at the old rate";
  serial_close(port);
}

TEST_F(SerialLayer, WrittenBytesTakeTheirTimeOnTheLine) {
  const int port = serial_open("ttyUSB0", 115200);
  const std::vector<std::uint8_t> bytes(1152, 0x55);  // 100 ms at 115200 baud
  serial_write(port, bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(serial_sending_ms(port), 100);
  serial_write(port, bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(serial_sending_ms(port), 200) << "queued behind the first";
  line.clock.now += 150000;
  EXPECT_EQ(serial_sending_ms(port), 50);
  serial_flush(port);
  EXPECT_EQ(serial_sending_ms(port), 0) << "purged bytes never leave";
  ASSERT_EQ(serial_change_br(port, 921600), 0);
  serial_write(port, bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(serial_sending_ms(port), 13) << "12.5 ms at the new rate";
  serial_close(port);
}

TEST_F(SerialLayer, AWriteThatWaitsForRoomCountsTheLineFromWhenThePortHadTheBytes) {
  const int port = serial_open("ttyUSB0", 115200);
  const std::vector<std::uint8_t> bytes(1152, 0x55);  // 100 ms at 115200 baud
  line.serial.queue_size = bytes.size() / 2;
  line.serial.queue_drain_us = 50000;  // the time the first half takes on the line
  ASSERT_EQ(serial_write(port, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  EXPECT_EQ(serial_sending_ms(port), 50) << "the first half crossed the line while the write waited";
  serial_close(port);
}

TEST_F(SerialLayer, AReadOfWhatHasArrivedNeverWaits) {
  const int port = open_with(1, 1);
  const std::vector<std::uint8_t> queued = {0xCC, 0x0D, 0x0A};
  line.serial.receive(queued.data(), queued.size());
  const std::uint64_t before = line.clock.now;
  std::uint8_t buffer[8];
  ASSERT_EQ(serial_read_waiting(port, buffer, 2), 2);
  ASSERT_EQ(serial_read_waiting(port, buffer + 2, 6), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 3), queued);
  EXPECT_EQ(serial_read_waiting(port, buffer, sizeof buffer), 0) << "nothing more has come";
  EXPECT_EQ(line.clock.now, before) << "and nothing was waited for";
  serial_close(port);
}

TEST_F(SerialLayer, AHungUpLineEndsEveryReadAtOnce) {
  const int port = open_with(1, 1);
  const std::uint8_t last = 0xCC;
  line.serial.receive(&last, 1);
  line.serial.hung_up = true;
  constexpr int kTimeoutMs = 60000;
  const std::uint64_t before = line.clock.now;
  std::uint8_t buffer[8];
  EXPECT_EQ(serial_read(port, buffer, sizeof buffer, kTimeoutMs), 1) << "what came before the hang-up";
  EXPECT_TRUE(serial_line_gone(port));
  EXPECT_EQ(serial_read_until(port, buffer, sizeof buffer, kTimeoutMs), 0);
  EXPECT_EQ(line.clock.now, before) << "no time-out waited out";
  serial_close(port);
  EXPECT_FALSE(serial_line_gone(port));
}

TEST_F(SerialLayer, RefusedOpensTouchNothing) {
  EXPECT_EQ(serial_open(std::string(kMaxPortNameLength + 1, 'a').c_str(), kBaud), kSerialOpenFailed);
  EXPECT_TRUE(line.serial.opened_path.empty()) << "a long name is refused, never cut";
  EXPECT_EQ(serial_open(std::string(kMaxPortNameLength, 'a').c_str(), kBaud), flash_test::fake_serial::kPort);
  serial_close(flash_test::fake_serial::kPort);

  line.serial.set_fails = true;
  EXPECT_EQ(serial_open("ttyUSB0", kBaud), kSerialOpenFailed);
  EXPECT_EQ(line.serial.closes, 2);
}

TEST_F(SerialLayer, EvenParity) {
  const int port = open_with(1, 1);
  line.serial.settings.control_flags |= PARODD;
  EXPECT_EQ(serial_CfgEvenParity(port), 0);
  EXPECT_EQ(line.serial.settings.control_flags & (PARENB | PARODD), static_cast<std::uint32_t>(PARENB));
  serial_close(port);
}

struct parity_failure {
  const char* legend;
  bool get_fails;
  const char* line;
  friend void PrintTo(const parity_failure& row, std::ostream* out) { *out << row.legend; }
};

class SerialParityFailure : public SerialLayer, public ::testing::WithParamInterface<parity_failure> {};

TEST_P(SerialParityFailure, ReportsAndCloses) {
  const int port = open_with(1, 1);
  line.serial.get_fails = GetParam().get_fails;
  line.serial.set_fails = !GetParam().get_fails;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(serial_CfgEvenParity(port), -1);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find(GetParam().line), std::string::npos);
  EXPECT_EQ(line.serial.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, SerialParityFailure,
                         ::testing::Values(parity_failure{"settings unreadable", true, "][ERROR] Unable to obtain serial port configuration\n"},
                                           parity_failure{"settings refused", false, "][ERROR] Unable to set serial port configuration\n"}));

TEST_F(SerialLayer, LevelsAndRatesReportRefusedSettings) {
  EXPECT_EQ(serial_CfgRTS(kNoPort, 0), 1);
  EXPECT_EQ(rts_state, 0);
  const int port = open_with(1, 1);
  line.serial.get_fails = true;
  EXPECT_EQ(serial_CfgDTR(port, 0), 0);
  EXPECT_EQ(serial_change_br(port, kBaud), -1);
  line.serial.get_fails = false;
  line.serial.set_fails = true;
  EXPECT_EQ(serial_change_br(port, kBaud), -2);
  serial_close(port);
}

TEST_F(SerialLayer, AReaderHeldUpPastItsTimeOutTakesWhatTheLineHolds) {
  const int port = open_with(1, 1);
  const std::vector<std::uint8_t> reply{0xAA, 0xFC, 0x01};
  constexpr int kTimeoutMs = 10;
  line.clock.held_up_us = 20000;  // twice the time-out at every look at the clock
  std::uint8_t buffer[8];
  line.serial.receive(reply.data(), reply.size());
  EXPECT_EQ(serial_read(port, buffer, sizeof buffer, kTimeoutMs), 3);
  EXPECT_TRUE(std::equal(reply.begin(), reply.end(), buffer));
  line.serial.receive(reply.data(), reply.size());
  EXPECT_EQ(serial_read_until(port, buffer, sizeof buffer, kTimeoutMs), 3);
  EXPECT_EQ(serial_read(port, buffer, sizeof buffer, kTimeoutMs), 0) << "an empty line is still a time-out";
  serial_close(port);
}

TEST_F(SerialLayer, DebugDumpsOnlyShortTransfers) {
  const int port = open_with(1, 1);
  serial_enable_debug();
  const std::vector<std::uint8_t> bytes(33, 0xAB);
  ::testing::internal::CaptureStdout();
  serial_write(port, bytes.data(), 33);
  serial_write(port, bytes.data(), 32);
  line.serial.receive(bytes.data(), 2);
  std::uint8_t buffer[4];
  serial_read(port, buffer, 4, 10);
  serial_read_until(port, buffer, 4, 10);
  const std::string output = ::testing::internal::GetCapturedStdout();
  std::string sent = "][DEBUG] send to module -- < ";
  for (int index = 0; index < 32; ++index) sent += "ab ";
  EXPECT_NE(output.find(sent + "\n"), std::string::npos) << output;
  EXPECT_EQ(output.find(sent + "ab"), std::string::npos) << "33 bytes are not dumped";
  EXPECT_NE(output.find("][DEBUG] recv to module -- < AB AB ,ret:2\n"), std::string::npos) << output;
  EXPECT_NE(output.find("][DEBUG] recv to module -- < ,ret:0\n"), std::string::npos) << output;
  serial_close(port);
}

}  // namespace
