// The serial port list, walked from a device tree root of the caller's choice ("/sys" for the machine's own).
#pragma once

#include "lumo_serial_ports.h"

namespace lumo::serial {

// As LUMO_SP_List_Ports, reading <sys_root>/class/tty and the device folders its entries link to.
int list_ports(const char* sys_root, LUMO_SP_Port_T*** out);

}  // namespace lumo::serial
