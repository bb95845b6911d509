// The serial port list from sysfs: every <root>/class/tty entry that links to a device, minus serial-core
// lines without a UART; USB details from the USB device folder above the tty's device. No port is opened
// (opening raises DTR and RTS, which resets or boot-selects many receivers).
#include "serial_ports.hpp"

#include "debug.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lumo::serial {
namespace {

constexpr const char* kNullResult = "%s returning LUMO_ERROR_EPARM: Null result pointer.\n";
constexpr const char* kListMallocFailed = "%s returning LUMO_ERROR_EPARM: Port list malloc failed.\n";
constexpr const char* kPortMallocFailed = "%s returning LUMO_ERROR_EPARM: Port structure malloc failed.\n";
constexpr const char* kExportName = "LUMO_SP_List_Ports";
constexpr const char* kDeviceFolder = "/dev/";
constexpr size_t kAttributeLimit = 512;  // bytes; a longer attribute file is not believed
constexpr int kUsbSearchLevels = 8;      // folders from the tty's device up to its USB device
constexpr const char* kNoUart = "0";     // the UART type of a serial-core line where none answered

using Text = std::optional<std::string>;

// An attribute file's text without its line end, or nothing when it cannot be read or is too long.
Text read_attribute(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[kAttributeLimit + 1];
  size_t total = 0;
  ssize_t n = 0;
  while (total < sizeof buffer && (n = ::read(fd, buffer + total, sizeof buffer - total)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    total += static_cast<size_t>(n);
  }
  ::close(fd);
  if (n < 0 || total > kAttributeLimit) return std::nullopt;
  while (total > 0 && (buffer[total - 1] == '\n' || buffer[total - 1] == ' ')) --total;
  return std::string(buffer, total);
}

Text nonempty(Text text) { return text && !text->empty() ? text : std::nullopt; }

Text resolve(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

int32_t number(const Text& text, int base) {
  if (!text || text->empty()) return -1;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, base);
  if (*end != '\0' || errno != 0 || value < 0 || value > INT32_MAX) return -1;
  return static_cast<int32_t>(value);
}

struct PortInfo {
  std::string name;
  Text description;
  int32_t transport = LUMO_SP_TRANSPORT_NATIVE;
  int32_t bus = -1;
  int32_t address = -1;
  int32_t vid = -1;
  int32_t pid = -1;
  Text manufacturer;
  Text product;
  Text serial;
  Text path;
};

void read_usb(PortInfo& port, const std::string& usb_device, const std::string& device) {
  const auto attribute = [&usb_device](const char* name) { return nonempty(read_attribute(usb_device + "/" + name)); };
  port.transport = LUMO_SP_TRANSPORT_USB;
  port.bus = number(attribute("busnum"), 10);
  port.address = number(attribute("devnum"), 10);
  port.vid = number(attribute("idVendor"), 16);
  port.pid = number(attribute("idProduct"), 16);
  port.manufacturer = attribute("manufacturer");
  port.product = attribute("product");
  port.serial = attribute("serial");
  port.path = attribute("devpath");
  // The interface is the folder right below the USB device on the way down to the tty's device.
  std::string interface = device;
  while (interface.size() > usb_device.size() && parent_of(interface) != usb_device) interface = parent_of(interface);
  Text interface_text;
  if (parent_of(interface) == usb_device) interface_text = nonempty(read_attribute(interface + "/interface"));
  port.description = interface_text ? interface_text : port.product;
}

PortInfo describe(const std::string& name, const std::string& device) {
  PortInfo port;
  port.name = kDeviceFolder + name;
  std::string folder = device;
  for (int level = 0; level <= kUsbSearchLevels && folder != "/"; ++level, folder = parent_of(folder)) {
    if (exists(folder + "/idVendor")) {
      read_usb(port, folder, device);
      break;
    }
  }
  if (!port.description) {
    if (const Text driver = resolve(device + "/driver")) port.description = driver->substr(driver->rfind('/') + 1);
  }
  return port;
}

// "/dev/ttyUSB10" sorts after "/dev/ttyUSB2": names of one kind follow their numbers.
bool name_order(const PortInfo& a, const PortInfo& b) {
  const auto split = [](const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    const std::string number = name.substr(digits);
    return std::make_tuple(name.substr(0, digits), number.size(), number);
  };
  return split(a.name) < split(b.name);
}

std::vector<PortInfo> walk(const std::string& sys_root) {
  std::vector<PortInfo> ports;
  const std::string class_folder = sys_root + "/class/tty";
  DIR* dir = ::opendir(class_folder.c_str());
  if (!dir) return ports;  // no terminals at all
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string folder = class_folder + "/" + name;
    const Text device = resolve(folder + "/device");  // none for virtual terminals, nothing behind a dangling link
    if (!device) continue;
    if (read_attribute(folder + "/type") == Text(kNoUart)) continue;
    ports.push_back(describe(name, *device));
  }
  ::closedir(dir);
  std::sort(ports.begin(), ports.end(), name_order);
  return ports;
}

void free_record(LUMO_SP_Port_T* port) {
  for (char* text : {port->name, port->description, port->usb_manufacturer, port->usb_product, port->usb_serial,
                     port->bluetooth_address, port->usb_path}) {
    std::free(text);
  }
  std::free(port);
}

// A malloc'ed copy of a known text; `ok` turns false when memory runs out.
char* copy_text(const Text& text, bool& ok) {
  if (!text) return nullptr;
  char* copy = ::strdup(text->c_str());
  if (!copy) ok = false;
  return copy;
}

LUMO_SP_Port_T* make_record(const PortInfo& info) {
  auto* port = static_cast<LUMO_SP_Port_T*>(std::calloc(1, sizeof(LUMO_SP_Port_T)));
  if (!port) return nullptr;
  bool ok = true;
  port->name = copy_text(info.name, ok);
  port->description = copy_text(info.description, ok);
  port->transport = info.transport;
  port->usb_bus = info.bus;
  port->usb_address = info.address;
  port->usb_vid = info.vid;
  port->usb_pid = info.pid;
  port->usb_manufacturer = copy_text(info.manufacturer, ok);
  port->usb_product = copy_text(info.product, ok);
  port->usb_serial = copy_text(info.serial, ok);
  port->usb_path = copy_text(info.path, ok);
  if (ok) return port;
  free_record(port);
  return nullptr;
}

}  // namespace

int list_ports(const char* sys_root, LUMO_SP_Port_T*** out) {
  if (!out) return fail(LUMO_ERROR_EPARM, kNullResult, kExportName);
  *out = nullptr;
  std::vector<PortInfo> ports;
  try {
    ports = walk(sys_root);
  } catch (const std::bad_alloc&) {
    return fail(LUMO_ERROR_EPARM, kListMallocFailed, kExportName);
  }
  auto** list = static_cast<LUMO_SP_Port_T**>(std::calloc(ports.size() + 1, sizeof(LUMO_SP_Port_T*)));
  if (!list) return fail(LUMO_ERROR_EPARM, kListMallocFailed, kExportName);
  for (size_t i = 0; i < ports.size(); ++i) {
    list[i] = make_record(ports[i]);
    if (!list[i]) {
      LUMO_SP_free_port_list(list);
      return fail(LUMO_ERROR_EPARM, kPortMallocFailed, kExportName);
    }
  }
  *out = list;
  return LUMO_OK;
}

}  // namespace lumo::serial

namespace {

bool is_usb(const LUMO_SP_Port_T* port) { return port && port->transport == LUMO_SP_TRANSPORT_USB; }

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_SP_List_Ports(LUMO_SP_Port_T*** out) { return lumo::serial::list_ports("/sys", out); }

LUMO_EXPORT void LUMO_SP_free_port_list(LUMO_SP_Port_T** list) {
  if (!list) return;
  for (LUMO_SP_Port_T** port = list; *port; ++port) lumo::serial::free_record(*port);
  std::free(list);
}

LUMO_EXPORT const char* LUMO_SP_Get_port_name(const LUMO_SP_Port_T* port) { return port ? port->name : nullptr; }

LUMO_EXPORT const char* LUMO_SP_Get_port_description(const LUMO_SP_Port_T* port) {
  return port ? port->description : nullptr;
}

LUMO_EXPORT int LUMO_SP_get_port_transport(const LUMO_SP_Port_T* port) {
  return port ? port->transport : LUMO_SP_TRANSPORT_NATIVE;
}

LUMO_EXPORT const char* LUMO_SP_get_port_usb_manufacturer(const LUMO_SP_Port_T* port) {
  return is_usb(port) ? port->usb_manufacturer : nullptr;
}

LUMO_EXPORT const char* LUMO_SP_get_port_usb_product(const LUMO_SP_Port_T* port) {
  return is_usb(port) ? port->usb_product : nullptr;
}

LUMO_EXPORT const char* LUMO_SP_get_port_usb_serial(const LUMO_SP_Port_T* port) {
  return is_usb(port) ? port->usb_serial : nullptr;
}

LUMO_EXPORT const char* LUMO_SP_get_port_bluetooth_address(const LUMO_SP_Port_T* port) {
  return port && port->transport == LUMO_SP_TRANSPORT_BLUETOOTH ? port->bluetooth_address : nullptr;
}

}  // extern "C"
