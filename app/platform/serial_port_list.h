// The serial ports of the system, listed from the device tree alone: no port is opened while listing, so a
// module that is streaming or a port another program holds is never disturbed.
#pragma once

#include <QString>
#include <QVector>

struct SerialPortEntry {
  QString name;         // device path, e.g. "/dev/ttyUSB0"
  QString description;  // the adapter's product text, else its /dev/serial/by-id name, else empty
};
using SerialPortList = QVector<SerialPortEntry>;

// The terminal devices of `sysClassTty` that are backed by a device (virtual consoles and pseudo-terminals
// are not), skipping serial-core lines whose port type is unknown (listed but absent UARTs), sorted by name
// with numbers in numeric order. Device paths are built under `devRoot`; descriptions missing from the
// device tree come from the links of `<devRoot>/serial/by-id`.
SerialPortList listSerialPorts(const QString& sysClassTty = QStringLiteral("/sys/class/tty"),
                               const QString& devRoot = QStringLiteral("/dev"));

// Extra ports named in the environment variable kExtraPortsVariable (device paths separated by ':'), such
// as the pseudo-terminal of a simulated receiver, which the device tree never lists.
constexpr char kExtraPortsVariable[] = "DRAVO_EXTRA_PORTS";
constexpr char kExtraPortDescription[] = "(DRAVO_EXTRA_PORTS)";
SerialPortList extraSerialPorts();

// What the program offers: the system's ports followed by the extra ones.
SerialPortList availableSerialPorts();
