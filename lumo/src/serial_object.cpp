// The serial port object: life, name, settings, lines, errors and callbacks.
#include "debug.hpp"
#include "serial_port.hpp"

#include <cstring>
#include <new>
#include <sys/ioctl.h>

using lumo::serial::LineSettings;
using lumo::serial::report_not_open;
using lumo::serial::report_system_error;
using lumo::serial::Stage;

namespace {

constexpr const char* kPortNullPointer = "%s returning LUMO_ERROR_EPARM: pointer NULL.\n";
constexpr const char* kNameTooLong = "%s returning LUMO_ERROR_EPARM: name too long.\n";
constexpr const char* kDeviceFolder = "/dev/";

struct PinBit {
  int line;  // TIOCM_ bit
  int pin;   // LUMO_SP_PIN_ bit
};

constexpr PinBit kPinBits[] = {
    {TIOCM_DTR, LUMO_SP_PIN_DTR}, {TIOCM_CAR, LUMO_SP_PIN_DCD}, {TIOCM_DSR, LUMO_SP_PIN_DSR},
    {TIOCM_RNG, LUMO_SP_PIN_RI},  {TIOCM_RTS, LUMO_SP_PIN_RTS}, {TIOCM_CTS, LUMO_SP_PIN_CTS},
};

// A setting changed on an open port goes to the device first and is kept only when the device takes it; on a
// closed port it is kept for the next Open.
int change_setting(LUMO_SP_T* p, void (*change)(LineSettings&, int64_t), int64_t value) {
  if (!p) return LUMO_ERROR_EPARM;
  LineSettings wanted = p->settings;
  change(wanted, value);
  if (!p->open.load()) {
    p->settings = wanted;
    return report_not_open(p);
  }
  lumo::serial::TerminalSettings terminal;
  int error = lumo::serial::read_settings(p->fd, terminal);
  if (error == 0) error = lumo::serial::apply_line_settings(terminal, wanted);
  if (error == 0) error = lumo::serial::write_settings(p->fd, terminal);
  if (error != 0) return report_system_error(p, error, Stage::kOpen);
  p->settings = wanted;
  return LUMO_OK;
}

// The getters answer on an open port only.
template <typename Value>
Value open_value(LUMO_SP_T* p, Value value) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  return value;
}

int line_result(LUMO_SP_T* p, int error) {
  return error == 0 ? LUMO_OK : report_system_error(p, error, Stage::kOpen);
}

int pinout(LUMO_SP_T* p) {
  int lines = 0;
  if (const int error = p->lines->get_lines(p->fd, lines)) {
    report_system_error(p, error, Stage::kOpen);
    return 0;
  }
  int pins = 0;
  for (const PinBit& bit : kPinBits) {
    if (lines & bit.line) pins |= bit.pin;
  }
  return pins;
}

int open_pin(LUMO_SP_T* p, int pin) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  return pinout(p) & pin;
}

}  // namespace

namespace lumo::serial {

void use_line_control(LUMO_SP_T* port, LineControl* lines) { port->lines = lines ? lines : &system_lines(); }

}  // namespace lumo::serial

extern "C" {

LUMO_EXPORT int LUMO_SP_New(LUMO_SP_T** out, uint32_t buffer_size, void* user_data) {
  if (!out) return lumo::fail(LUMO_ERROR_EPARM, kPortNullPointer, "LUMO_SP_New");
  *out = nullptr;
  auto* p = new (std::nothrow) LUMO_SP_T;
  if (!p) return lumo::fail(LUMO_ERROR_EPARM, kPortNullPointer, "LUMO_SP_New");
  if (LUMO_RingBuffer_New(&p->rx, buffer_size) != LUMO_OK || LUMO_RingBuffer_New(&p->tx, buffer_size) != LUMO_OK) {
    if (p->rx) LUMO_RingBuffer_Free(p->rx);
    delete p;
    return LUMO_ERROR_EPARM;
  }
  p->user_data = user_data;
  *out = p;
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_SP_Free(LUMO_SP_T* p) {
  if (!p) return lumo::fail(LUMO_ERROR_EPARM, kPortNullPointer, "LUMO_SP_Free");
  // Its own callback cannot free the port under the running worker.
  if (lumo::serial::on_worker_thread(p)) return LUMO_ERROR_EOPEN;
  if (p->open.load()) lumo::serial::close_port(p);
  LUMO_RingBuffer_Free(p->rx);
  LUMO_RingBuffer_Free(p->tx);
  delete p;
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_SP_SetPortName(LUMO_SP_T* p, const char* name) {
  if (!p || !name) return lumo::fail(LUMO_ERROR_EPARM, kPortNullPointer, "LUMO_SP_SetPortName");
  const size_t length = std::strlen(name);
  // A bare name ("ttyUSB0") lives in the device folder; anything with a '/' is a path already.
  const bool bare = std::strchr(name, '/') == nullptr;
  const size_t path_length = length + (bare ? std::strlen(kDeviceFolder) : 0);
  if (length >= lumo::serial::kNameCapacity || path_length >= lumo::serial::kPathCapacity) {
    return lumo::fail(LUMO_ERROR_EPARM, kNameTooLong, "LUMO_SP_SetPortName");
  }
  std::memset(p->port_name, 0, sizeof p->port_name);
  std::memcpy(p->port_name, name, length);
  std::memset(p->device_path, 0, sizeof p->device_path);
  std::strcpy(p->device_path, bare ? kDeviceFolder : "");
  std::strcat(p->device_path, name);
  return LUMO_OK;
}

LUMO_EXPORT const char* LUMO_SP_PortName(LUMO_SP_T* p) { return p ? p->port_name : nullptr; }

LUMO_EXPORT int LUMO_SP_SetBaudRate(LUMO_SP_T* p, uint32_t baud_rate) {
  return change_setting(p, [](LineSettings& s, int64_t v) { s.baud_rate = static_cast<uint32_t>(v); }, baud_rate);
}

LUMO_EXPORT int LUMO_SP_SetDataBits(LUMO_SP_T* p, int data_bits) {
  return change_setting(p, [](LineSettings& s, int64_t v) { s.data_bits = static_cast<int>(v); }, data_bits);
}

LUMO_EXPORT int LUMO_SP_SetParity(LUMO_SP_T* p, int parity) {
  return change_setting(p, [](LineSettings& s, int64_t v) { s.parity = static_cast<int>(v); }, parity);
}

LUMO_EXPORT int LUMO_SP_SetStopBits(LUMO_SP_T* p, int stop_bits) {
  return change_setting(p, [](LineSettings& s, int64_t v) { s.stop_bits = static_cast<int>(v); }, stop_bits);
}

LUMO_EXPORT int LUMO_SP_SetFlowControl(LUMO_SP_T* p, int flow_control) {
  return change_setting(p, [](LineSettings& s, int64_t v) { s.flow_control = static_cast<int>(v); }, flow_control);
}

LUMO_EXPORT int LUMO_SP_BaudRate(LUMO_SP_T* p) {
  return open_value(p, p ? static_cast<int>(p->settings.baud_rate) : 0);
}

LUMO_EXPORT int LUMO_SP_DataBits(LUMO_SP_T* p) { return open_value(p, p ? p->settings.data_bits : 0); }

LUMO_EXPORT int LUMO_SP_Parity(LUMO_SP_T* p) { return open_value(p, p ? p->settings.parity : 0); }

LUMO_EXPORT int LUMO_SP_StopBits(LUMO_SP_T* p) { return open_value(p, p ? p->settings.stop_bits : 0); }

LUMO_EXPORT int LUMO_SP_FlowControl(LUMO_SP_T* p) { return open_value(p, p ? p->settings.flow_control : 0); }

LUMO_EXPORT int LUMO_SP_IsBreakEnabled(LUMO_SP_T* p) { return open_value(p, p ? int{p->break_enabled.load()} : 0); }

LUMO_EXPORT intptr_t LUMO_SP_Handle(LUMO_SP_T* p) { return open_value<intptr_t>(p, p ? p->fd : -1); }

LUMO_EXPORT int LUMO_SP_SetDataTerminalReady(LUMO_SP_T* p, int set) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  return line_result(p, p->lines->set_lines(p->fd, TIOCM_DTR, set != 0));
}

LUMO_EXPORT int LUMO_SP_SetRequestToSend(LUMO_SP_T* p, int set) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  // Under hardware flow control RTS belongs to the driver.
  if (p->settings.flow_control == LUMO_SP_FLOW_HARDWARE) return lumo::serial::store_code(p, LUMO_ERROR_EUNSUPPORTED);
  return line_result(p, p->lines->set_lines(p->fd, TIOCM_RTS, set != 0));
}

LUMO_EXPORT int LUMO_SP_SetBreakEnabled(LUMO_SP_T* p, int on) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  p->break_enabled = on != 0;
  return line_result(p, p->lines->set_break(p->fd, on != 0));
}

LUMO_EXPORT int LUMO_SP_PinoutSignals(LUMO_SP_T* p) { return p ? pinout(p) : 0; }

LUMO_EXPORT int LUMO_SP_IsDataTerminalReady(LUMO_SP_T* p) { return open_pin(p, LUMO_SP_PIN_DTR); }

LUMO_EXPORT int LUMO_SP_IsRequestToSend(LUMO_SP_T* p) { return open_pin(p, LUMO_SP_PIN_RTS); }

LUMO_EXPORT int LUMO_SP_Error(LUMO_SP_T* p) {
  if (!p) return LUMO_ERROR_EPARM;
  std::lock_guard<std::mutex> lock(p->error_lock);
  return p->error_code;
}

LUMO_EXPORT const char* LUMO_SP_ErrorMsg(LUMO_SP_T* p) { return p ? p->error_text : nullptr; }

LUMO_EXPORT int LUMO_SP_ClearError(LUMO_SP_T* p) {
  if (!p) return LUMO_ERROR_EPARM;
  std::lock_guard<std::mutex> lock(p->error_lock);
  p->error_code = LUMO_OK;
  std::memset(p->error_text, 0, sizeof p->error_text);
  return LUMO_OK;
}

LUMO_EXPORT void LUMO_SP_SetReadReady_CB(LUMO_SP_T* p, LUMO_SP_Callback callback) {
  if (p && callback) p->read_ready_callback = callback;
}

LUMO_EXPORT void LUMO_SP_SetErrorOccur_CB(LUMO_SP_T* p, LUMO_SP_Callback callback) {
  if (p && callback) p->error_callback = callback;
}

}  // extern "C"
