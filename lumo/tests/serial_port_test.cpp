// The serial port object: errors and reports, settings, names, opening and the lines, on pseudo-terminals and
// through a stand-in for the modem lines.
#include "debug_capture.hpp"
#include "lumo_serial.h"
#include "pty_pair.hpp"
#include "serial_events.hpp"
#include "serial_port.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/ioctl.h>

namespace {

constexpr uint32_t kRingSize = 4096;

// A port with its callbacks recorded, freed at the end of the test.
struct Port {
  Port() {
    EXPECT_EQ(LUMO_SP_New(&port, kRingSize, &events), LUMO_OK);
    events.watch(port);
  }
  ~Port() { LUMO_SP_Free(port); }
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;
  operator LUMO_SP_T*() const { return port; }

  SerialEvents events;
  LUMO_SP_T* port = nullptr;
};

struct Call {
  const char* name;
  std::function<int64_t(LUMO_SP_T*)> run;
};

// Every call that needs an open port.
const Call kNeedOpen[] = {
    {"SetBaudRate", [](LUMO_SP_T* p) { return LUMO_SP_SetBaudRate(p, 9600); }},
    {"SetDataBits", [](LUMO_SP_T* p) { return LUMO_SP_SetDataBits(p, 7); }},
    {"SetParity", [](LUMO_SP_T* p) { return LUMO_SP_SetParity(p, 2); }},
    {"SetStopBits", [](LUMO_SP_T* p) { return LUMO_SP_SetStopBits(p, 2); }},
    {"SetFlowControl", [](LUMO_SP_T* p) { return LUMO_SP_SetFlowControl(p, 1); }},
    {"BaudRate", LUMO_SP_BaudRate},
    {"DataBits", LUMO_SP_DataBits},
    {"Parity", LUMO_SP_Parity},
    {"StopBits", LUMO_SP_StopBits},
    {"FlowControl", LUMO_SP_FlowControl},
    {"IsBreakEnabled", LUMO_SP_IsBreakEnabled},
    {"Handle", LUMO_SP_Handle},
    {"SetDataTerminalReady", [](LUMO_SP_T* p) { return LUMO_SP_SetDataTerminalReady(p, 1); }},
    {"SetRequestToSend", [](LUMO_SP_T* p) { return LUMO_SP_SetRequestToSend(p, 1); }},
    {"SetBreakEnabled", [](LUMO_SP_T* p) { return LUMO_SP_SetBreakEnabled(p, 1); }},
    {"IsDataTerminalReady", LUMO_SP_IsDataTerminalReady},
    {"IsRequestToSend", LUMO_SP_IsRequestToSend},
    {"Close", LUMO_SP_Close},
    {"ReadData", [](LUMO_SP_T* p) { uint8_t b[4]; return LUMO_SP_ReadData(p, b, 4); }},
    {"WriteData", [](LUMO_SP_T* p) { const uint8_t b[1] = {1}; return LUMO_SP_WriteData(p, b, 1); }},
    {"Flush", LUMO_SP_Flush},
    {"Clear", [](LUMO_SP_T* p) { return LUMO_SP_Clear(p, 3); }},
    {"WaitForReadyRead", [](LUMO_SP_T* p) { return int64_t{LUMO_SP_WaitForReadyRead(p, 10)}; }},
    {"WaitForBytesWritten", [](LUMO_SP_T* p) { return int64_t{LUMO_SP_WaitForBytesWritten(p, 10)}; }},
};

TEST(SerialPort, ClosedPortReportsNotOpen) {
  Port port;
  for (const Call& call : kNeedOpen) {
    SCOPED_TRACE(call.name);
    LUMO_SP_ClearError(port);
    const size_t reports = port.events.error_codes().size();
    EXPECT_EQ(call.run(port), LUMO_ERROR_ENOTOPEN);
    EXPECT_EQ(LUMO_SP_Error(port), LUMO_ERROR_ENOTOPEN);
    EXPECT_STREQ(LUMO_SP_ErrorMsg(port), "Not Open Error");
    EXPECT_EQ(port.events.error_codes().size(), reports + 1);
  }
  // The pin-out asks the device, and a closed port has none.
  EXPECT_EQ(LUMO_SP_PinoutSignals(port), 0);
  EXPECT_EQ(LUMO_SP_Error(port), LUMO_ERROR_ERESOURCE);
  EXPECT_EQ(LUMO_SP_IsOpen(port), 0);
  EXPECT_EQ(LUMO_SP_BytesAvailable(port), 0);
  EXPECT_EQ(LUMO_SP_BytesToWrite(port), 0);
  EXPECT_EQ(LUMO_SP_ReadBufferSize(port), 0);
  EXPECT_EQ(LUMO_SP_ClearError(port), LUMO_OK);
  EXPECT_EQ(LUMO_SP_Error(port), LUMO_OK);
  EXPECT_STREQ(LUMO_SP_ErrorMsg(port), "");
}

TEST(SerialPort, NullPortAndNullArguments) {
  DebugCapture debug;
  for (const Call& call : kNeedOpen) EXPECT_EQ(call.run(nullptr), LUMO_ERROR_EPARM) << call.name;
  EXPECT_EQ(LUMO_SP_Open(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_SP_IsOpen(nullptr), 0);
  EXPECT_EQ(LUMO_SP_Error(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_SP_ClearError(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_SP_ErrorMsg(nullptr), nullptr);
  EXPECT_EQ(LUMO_SP_PortName(nullptr), nullptr);
  EXPECT_EQ(LUMO_SP_PinoutSignals(nullptr), 0);
  EXPECT_EQ(LUMO_SP_BytesAvailable(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_SP_ReadBufferSize(nullptr), LUMO_ERROR_EPARM);
  LUMO_SP_SetReadReady_CB(nullptr, nullptr);
  EXPECT_EQ(debug.calls(), 0);  // none of these report through the debug hook

  const std::pair<const char*, std::function<int64_t()>> reported[] = {
      {"LUMO_SP_New", [] { return LUMO_SP_New(nullptr, kRingSize, nullptr); }},
      {"LUMO_SP_Free", [] { return LUMO_SP_Free(nullptr); }},
      {"LUMO_SP_SetPortName", [] { return LUMO_SP_SetPortName(nullptr, "/dev/null"); }},
      {"LUMO_SP_BytesToWrite", [] { return LUMO_SP_BytesToWrite(nullptr); }},
  };
  for (const auto& [name, run] : reported) {
    EXPECT_EQ(run(), LUMO_ERROR_EPARM) << name;
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: pointer NULL.\n");
    EXPECT_EQ(debug.name(), name);
  }
  Port port;
  EXPECT_EQ(LUMO_SP_SetPortName(port, nullptr), LUMO_ERROR_EPARM);

  // Both rings need a power-of-two size.
  for (uint32_t size : {0u, 1000u}) {
    LUMO_SP_T* bad = reinterpret_cast<LUMO_SP_T*>(0x1);
    EXPECT_EQ(LUMO_SP_New(&bad, size, nullptr), LUMO_ERROR_EPARM) << size;
    EXPECT_EQ(bad, nullptr);
  }
}

TEST(SerialPort, NamesAreBoundedAndReplacedWhole) {
  Port port;
  ASSERT_EQ(LUMO_SP_SetPortName(port, "/dev/ttyUSB12"), LUMO_OK);
  ASSERT_EQ(LUMO_SP_SetPortName(port, "/dev/ttyS3"), LUMO_OK);
  EXPECT_STREQ(LUMO_SP_PortName(port), "/dev/ttyS3");
  EXPECT_EQ(LUMO_SP_SetPortName(port, ("/" + std::string(254, 'n')).c_str()), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_SP_SetPortName(port, std::string(251, 'n').c_str()), LUMO_ERROR_EPARM);  // too long in /dev
  EXPECT_STREQ(LUMO_SP_PortName(port), "/dev/ttyS3");
  const std::string longest = "/" + std::string(253, 'n');
  EXPECT_EQ(LUMO_SP_SetPortName(port, longest.c_str()), LUMO_OK);
  EXPECT_EQ(LUMO_SP_PortName(port), longest);
}

TEST(SerialPort, SettingsGoOnTheTerminalAndTheOldOnesComeBack) {
  PtyPair pty;
  const termios original = pty.settings();
  Port port;
  ASSERT_EQ(LUMO_SP_SetPortName(port, pty.path().c_str()), LUMO_OK);
  EXPECT_EQ(LUMO_SP_SetBaudRate(port, 9600), LUMO_ERROR_ENOTOPEN);
  ASSERT_EQ(LUMO_SP_Open(port), LUMO_OK);

  EXPECT_EQ(LUMO_SP_BaudRate(port), 9600);
  EXPECT_EQ(LUMO_SP_DataBits(port), 8);
  EXPECT_EQ(LUMO_SP_Parity(port), 0);
  EXPECT_EQ(LUMO_SP_StopBits(port), 1);
  EXPECT_EQ(LUMO_SP_FlowControl(port), 0);
  EXPECT_GE(LUMO_SP_Handle(port), 0);
  termios now = pty.settings();
  EXPECT_EQ(cfgetospeed(&now), B9600);
  EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);

  // Accepted settings change the terminal at once; refused ones keep the old value.
  EXPECT_EQ(LUMO_SP_SetBaudRate(port, 230400), LUMO_OK);
  EXPECT_EQ(LUMO_SP_SetStopBits(port, 2), LUMO_OK);
  now = pty.settings();
  EXPECT_EQ(cfgetospeed(&now), B230400);
  EXPECT_EQ(now.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
  EXPECT_EQ(LUMO_SP_SetDataBits(port, 9), LUMO_ERROR_EUNSUPPORTED);
  EXPECT_EQ(LUMO_SP_DataBits(port), 8);
  EXPECT_EQ(LUMO_SP_SetStopBits(port, 3), LUMO_ERROR_EUNSUPPORTED);  // one and a half needs 5 data bits
  EXPECT_EQ(LUMO_SP_StopBits(port), 2);
  EXPECT_EQ(port.events.error_codes(), (std::vector<int>{LUMO_ERROR_ENOTOPEN, LUMO_ERROR_EUNSUPPORTED,
                                                          LUMO_ERROR_EUNSUPPORTED}));

  ASSERT_EQ(LUMO_SP_Close(port), LUMO_OK);
  EXPECT_EQ(LUMO_SP_IsOpen(port), 0);
  now = pty.settings();
  EXPECT_EQ(now.c_iflag, original.c_iflag);
  EXPECT_EQ(now.c_oflag, original.c_oflag);
  EXPECT_EQ(now.c_cflag, original.c_cflag);
  EXPECT_EQ(now.c_lflag, original.c_lflag);
  EXPECT_EQ(cfgetospeed(&now), cfgetospeed(&original));
}

size_t open_descriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

TEST(SerialPort, OpenFailures) {
  PtyPair pty;
  char regular_name[] = "/tmp/lumo_serial_plain_XXXXXX";
  ::close(::mkstemp(regular_name));
  const std::string regular_file = regular_name;

  struct Case {
    const char* legend;
    std::string name;
    int result;
    int stored;
  };
  const Case cases[] = {
      {"missing device", "/dev/lumo-no-such-port", LUMO_ERROR_ENODEVICE, LUMO_ERROR_ENODEVICE},
      {"a bare name is looked up in /dev; null is no terminal", "null", LUMO_ERROR_EOPEN, LUMO_ERROR_EUNSUPPORTED},
      {"a regular file", regular_file, LUMO_ERROR_EOPEN, LUMO_ERROR_EUNSUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    Port port;
    ASSERT_EQ(LUMO_SP_SetPortName(port, c.name.c_str()), LUMO_OK);
    const size_t descriptors = open_descriptors();
    EXPECT_EQ(LUMO_SP_Open(port), c.result);
    EXPECT_EQ(LUMO_SP_Error(port), c.stored);
    EXPECT_EQ(port.events.error_codes(), std::vector<int>{c.stored});
    EXPECT_EQ(LUMO_SP_IsOpen(port), 0);
    EXPECT_EQ(open_descriptors(), descriptors);  // nothing left open
  }
  Port missing;
  LUMO_SP_SetPortName(missing, "/dev/lumo-no-such-port");
  LUMO_SP_Open(missing);
  EXPECT_STREQ(LUMO_SP_ErrorMsg(missing), std::strerror(ENOENT));
  std::remove(regular_file.c_str());

  // The device is held: by the first object, then a second time, then by nobody.
  Port first;
  Port second;
  ASSERT_EQ(LUMO_SP_SetPortName(first, pty.path().c_str()), LUMO_OK);
  ASSERT_EQ(LUMO_SP_SetPortName(second, pty.path().c_str()), LUMO_OK);
  ASSERT_EQ(LUMO_SP_Open(first), LUMO_OK);
  EXPECT_EQ(LUMO_SP_Open(second), LUMO_ERROR_EPERMISSION);
  EXPECT_EQ(LUMO_SP_Open(first), LUMO_ERROR_EOPEN);
  EXPECT_STREQ(LUMO_SP_ErrorMsg(first), "Open Error");
  EXPECT_EQ(first.events.error_codes(), std::vector<int>{LUMO_ERROR_EOPEN});
  EXPECT_EQ(LUMO_SP_IsOpen(first), 1);
  ASSERT_EQ(LUMO_SP_Close(first), LUMO_OK);
  EXPECT_EQ(LUMO_SP_Open(second), LUMO_OK);
}

// Stands in for a device with modem lines: keeps what was asked and answers with chosen lines.
class FakeLines final : public lumo::serial::LineControl {
 public:
  int set_lines(int, int bits, bool raise) override {
    requests.push_back({bits, raise});
    if (failure == 0) lines = raise ? lines | bits : lines & ~bits;
    return failure;
  }
  int get_lines(int, int& bits) override {
    bits = lines;
    return failure;
  }
  int set_break(int, bool on) override {
    breaks.push_back(on);
    return failure;
  }

  std::vector<std::pair<int, bool>> requests;
  std::vector<bool> breaks;
  int lines = 0;
  int failure = 0;
};

TEST(SerialPort, LinesThroughTheDevice) {
  PtyPair pty;
  Port port;
  FakeLines fake;
  lumo::serial::use_line_control(port, &fake);
  ASSERT_EQ(LUMO_SP_SetPortName(port, pty.path().c_str()), LUMO_OK);
  ASSERT_EQ(LUMO_SP_Open(port), LUMO_OK);
  EXPECT_EQ(fake.requests, (std::vector<std::pair<int, bool>>{{TIOCM_RTS, false}}));  // RTS down at open

  EXPECT_EQ(LUMO_SP_SetDataTerminalReady(port, 1), LUMO_OK);
  EXPECT_EQ(LUMO_SP_IsDataTerminalReady(port), 4);
  EXPECT_EQ(LUMO_SP_SetRequestToSend(port, 1), LUMO_OK);
  EXPECT_EQ(LUMO_SP_IsRequestToSend(port), 64);
  EXPECT_EQ(LUMO_SP_SetDataTerminalReady(port, 0), LUMO_OK);
  EXPECT_EQ(LUMO_SP_IsDataTerminalReady(port), 0);

  const std::map<int, int> pins = {{TIOCM_DTR, 0x04}, {TIOCM_CAR, 0x08}, {TIOCM_DSR, 0x10},
                                   {TIOCM_RNG, 0x20}, {TIOCM_RTS, 0x40}, {TIOCM_CTS, 0x80}};
  for (const auto& [line, pin] : pins) {
    fake.lines = line | TIOCM_LE;  // a line without a pin bit is not reported
    EXPECT_EQ(LUMO_SP_PinoutSignals(port), pin) << line;
  }

  EXPECT_EQ(LUMO_SP_SetBreakEnabled(port, 1), LUMO_OK);
  EXPECT_EQ(LUMO_SP_IsBreakEnabled(port), 1);
  EXPECT_EQ(LUMO_SP_SetBreakEnabled(port, 0), LUMO_OK);
  EXPECT_EQ(fake.breaks, (std::vector<bool>{true, false}));

  // Under hardware flow control RTS is the driver's: refused without text or callback.
  ASSERT_EQ(LUMO_SP_SetFlowControl(port, LUMO_SP_FLOW_HARDWARE), LUMO_OK);
  LUMO_SP_ClearError(port);
  const size_t requests = fake.requests.size();
  EXPECT_EQ(LUMO_SP_SetRequestToSend(port, 0), LUMO_ERROR_EUNSUPPORTED);
  EXPECT_EQ(LUMO_SP_Error(port), LUMO_ERROR_EUNSUPPORTED);
  EXPECT_STREQ(LUMO_SP_ErrorMsg(port), "");
  EXPECT_TRUE(port.events.error_codes().empty());
  EXPECT_EQ(fake.requests.size(), requests);

  // A device that fails its line calls.
  fake.failure = EIO;
  EXPECT_EQ(LUMO_SP_SetDataTerminalReady(port, 1), LUMO_ERROR_ERESOURCE);
  EXPECT_EQ(LUMO_SP_PinoutSignals(port), 0);
  EXPECT_EQ(LUMO_SP_SetBreakEnabled(port, 1), LUMO_ERROR_ERESOURCE);
  EXPECT_STREQ(LUMO_SP_ErrorMsg(port), std::strerror(EIO));
  EXPECT_EQ(port.events.error_codes(), std::vector<int>(3, LUMO_ERROR_ERESOURCE));
  LUMO_SP_Close(port);
}

TEST(SerialPort, PseudoTerminalsHaveNoModemLines) {
  PtyPair pty;
  Port port;
  ASSERT_EQ(LUMO_SP_SetPortName(port, pty.path().c_str()), LUMO_OK);
  ASSERT_EQ(LUMO_SP_Open(port), LUMO_OK);
  EXPECT_EQ(LUMO_SP_SetDataTerminalReady(port, 1), LUMO_ERROR_EUNSUPPORTED);
  EXPECT_EQ(LUMO_SP_PinoutSignals(port), 0);
  EXPECT_EQ(LUMO_SP_Error(port), LUMO_ERROR_EUNSUPPORTED);
  EXPECT_EQ(LUMO_SP_SetBreakEnabled(port, 1), LUMO_OK);
  EXPECT_EQ(LUMO_SP_SetBreakEnabled(port, 0), LUMO_OK);
}

}  // namespace
