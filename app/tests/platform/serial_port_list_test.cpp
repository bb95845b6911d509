#include "serial_port_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A small device tree: sys/class/tty entries pointing into sys/devices, and dev/serial/by-id links.
class SerialPortListTest : public ::testing::Test {
 protected:
  QString path(const QString& relative) const { return root.filePath(relative); }
  void makeFile(const QString& relative, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  void link(const QString& target, const QString& relative) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), path(relative).toLocal8Bit().constData()), 0) << relative.toStdString();
  }
  // A tty of the class folder; with `device` set, backed by that folder of sys/devices.
  void tty(const QString& name, const QString& device = {}) const {
    QDir().mkpath(path("sys/class/tty/" + name));
    if (device.isEmpty()) return;
    QDir().mkpath(path("sys/devices/" + device));
    link(path("sys/devices/" + device), "sys/class/tty/" + name + "/device");
  }
  SerialPortList list() const { return listSerialPorts(path("sys/class/tty"), path("dev")); }

  QTemporaryDir root;
};

TEST_F(SerialPortListTest, ListsDeviceBackedTerminalsWithTheirDescriptions) {
  tty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  makeFile("sys/devices/usb1/1-1/product", "FT232R USB UART\n");
  makeFile("sys/devices/usb1/product", "Host Controller\n");  // above the adapter: never taken
  tty("ttyUSB10", "usb1/1-2/1-2:1.0/ttyUSB10");
  link("../../ttyUSB10", "dev/serial/by-id/usb-Maker_Adapter_A1-if00-port0");
  tty("ttyUSB2", "usb1/1-3/1-3:1.0/ttyUSB2");
  tty("ttyACM0", "usb1/1-4/1-4:1.0");
  makeFile("sys/devices/usb1/1-4/product", "GNSS receiver");
  tty("ttyS0", "pnp0/00:01");
  makeFile("sys/class/tty/ttyS0/type", "4\n");
  tty("ttyS1", "platform/serial8250");
  makeFile("sys/class/tty/ttyS1/type", "0\n");  // no UART at that address
  tty("tty0");
  tty("ptmx");

  const SerialPortList ports = list();
  QStringList names;
  QStringList descriptions;
  for (const SerialPortEntry& port : ports) {
    names << QDir(path("dev")).relativeFilePath(port.name);
    descriptions << port.description;
  }
  EXPECT_EQ(names, QStringList({"ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
  EXPECT_EQ(descriptions,
            QStringList({"GNSS receiver", "", "FT232R USB UART", "", "usb-Maker_Adapter_A1-if00-port0"}));
  EXPECT_TRUE(ports.front().name.startsWith(path("dev") + "/"));
}

TEST_F(SerialPortListTest, MissingFoldersGiveAnEmptyList) { EXPECT_TRUE(list().isEmpty()); }

TEST(ExtraSerialPorts, TakesThePathsOfTheEnvironmentVariable) {
  const QByteArray previous = qgetenv(kExtraPortsVariable);
  qputenv(kExtraPortsVariable, "/dev/pts/3::/dev/pts/12 ");
  const SerialPortList ports = extraSerialPorts();
  ASSERT_EQ(ports.size(), 2);
  EXPECT_EQ(ports[0].name, "/dev/pts/3");
  EXPECT_EQ(ports[1].name, "/dev/pts/12");
  EXPECT_EQ(ports[1].description, kExtraPortDescription);
  EXPECT_EQ(availableSerialPorts().mid(availableSerialPorts().size() - 2).front().name, "/dev/pts/3");
  qunsetenv(kExtraPortsVariable);
  EXPECT_TRUE(extraSerialPorts().isEmpty());
  if (!previous.isNull()) qputenv(kExtraPortsVariable, previous);
}

}  // namespace
