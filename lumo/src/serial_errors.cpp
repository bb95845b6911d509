// Error reports of the serial port: errno values mapped to the port's codes, with the system's text.
#include "serial_port.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumo::serial {
namespace {

constexpr const char* kNotOpen = "Not Open Error";

void store(LUMO_SP_T* p, int code, const char* text) {
  std::lock_guard<std::mutex> lock(p->error_lock);
  p->error_code = code;
  std::memset(p->error_text, 0, sizeof p->error_text);
  std::snprintf(p->error_text, sizeof p->error_text, "%s", text);  // cut to the field, terminator kept
}

// Calls the error callback for an error, outside every lock, and gives the code stored after it.
int after_report(LUMO_SP_T* p, int code) {
  if (code != LUMO_OK) {
    if (LUMO_SP_Callback callback = p->error_callback.load()) callback(p, p->user_data);
  }
  std::lock_guard<std::mutex> lock(p->error_lock);
  return p->error_code;
}

}  // namespace

int code_of(int error, Stage stage) {
  switch (error) {
    case 0:
    case EAGAIN:
    case EINPROGRESS: return LUMO_OK;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return LUMO_ERROR_ENODEVICE;
    case ENXIO:
    case ENODEV: return stage == Stage::kOpening ? LUMO_ERROR_ENODEVICE : LUMO_ERROR_ERESOURCE;
    case EACCES:
    case EPERM:
    case EBUSY: return LUMO_ERROR_EPERMISSION;
    case EBADF:
    case EIO: return LUMO_ERROR_ERESOURCE;
    case EINVAL:
    case ENOTTY:
    case EOPNOTSUPP: return LUMO_ERROR_EUNSUPPORTED;
    case ETIMEDOUT: return LUMO_ERROR_ETIMEOUT;
    default: return LUMO_ERROR_EUNKNOWN;
  }
}

int report_system_error(LUMO_SP_T* p, int error, Stage stage) {
  char text[kErrorTextCapacity];
  const int code = code_of(error, stage);
  store(p, code, strerror_r(error, text, sizeof text));
  return after_report(p, code);
}

int report(LUMO_SP_T* p, int code, const char* text) {
  store(p, code, text);
  return after_report(p, code);
}

int report_not_open(LUMO_SP_T* p) { return report(p, LUMO_ERROR_ENOTOPEN, kNotOpen); }

int store_code(LUMO_SP_T* p, int code) {
  std::lock_guard<std::mutex> lock(p->error_lock);
  p->error_code = code;
  return code;
}

}  // namespace lumo::serial
