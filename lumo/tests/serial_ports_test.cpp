// The serial port list over a fixture device tree, and over trees without terminals.
#include "debug_capture.hpp"
#include "serial_ports.hpp"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFixture = std::string(LUMO_TEST_DATA_DIR) + "/sysfs";

std::string text(const char* t) { return t ? t : "(null)"; }

TEST(SerialPorts, ListsTerminalsWithDevicesSortedByName) {
  LUMO_SP_Port_T** list = nullptr;
  ASSERT_EQ(lumo::serial::list_ports(kFixture.c_str(), &list), LUMO_OK);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (LUMO_SP_Port_T** port = list; *port; ++port) names.push_back(LUMO_SP_Get_port_name(*port));
  // Left out: a line without a UART (ttyS1), a virtual terminal (tty0) and a device that is gone (ttyGone).
  EXPECT_EQ(names, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0",
                                             "/dev/ttyUSB1"}));
  ASSERT_EQ(names.size(), 5u);

  const LUMO_SP_Port_T* usb = list[3];
  EXPECT_EQ(LUMO_SP_get_port_transport(usb), LUMO_SP_TRANSPORT_USB);
  EXPECT_EQ(text(LUMO_SP_Get_port_description(usb)), "Receiver Data Port");
  EXPECT_EQ(text(LUMO_SP_get_port_usb_manufacturer(usb)), "Nolv Devices");
  EXPECT_EQ(text(LUMO_SP_get_port_usb_product(usb)), "GNSS Receiver");
  EXPECT_EQ(text(LUMO_SP_get_port_usb_serial(usb)), "NV0001A7");
  EXPECT_EQ(LUMO_SP_get_port_bluetooth_address(usb), nullptr);
  EXPECT_EQ(usb->usb_vid, 0x0403);
  EXPECT_EQ(usb->usb_pid, 0x6015);
  EXPECT_EQ(usb->usb_bus, 1);
  EXPECT_EQ(usb->usb_address, 7);
  EXPECT_EQ(text(usb->usb_path), "4.2");

  // A device without interface text is described by its product; an attribute too long is not believed.
  EXPECT_EQ(text(LUMO_SP_Get_port_description(list[0])), "Base Station");
  EXPECT_EQ(list[0]->usb_pid, 0x01a9);
  EXPECT_EQ(text(LUMO_SP_Get_port_description(list[4])), "Serial Cable");
  EXPECT_EQ(LUMO_SP_get_port_usb_manufacturer(list[4]), nullptr);
  EXPECT_EQ(list[4]->usb_address, 3);

  const LUMO_SP_Port_T* native = list[1];
  EXPECT_EQ(LUMO_SP_get_port_transport(native), LUMO_SP_TRANSPORT_NATIVE);
  EXPECT_EQ(text(LUMO_SP_Get_port_description(native)), "serial");  // its driver
  EXPECT_EQ(LUMO_SP_get_port_usb_product(native), nullptr);
  EXPECT_EQ(LUMO_SP_get_port_usb_serial(native), nullptr);
  EXPECT_EQ(native->usb_bus, -1);
  EXPECT_EQ(native->usb_vid, -1);
  EXPECT_EQ(native->usb_path, nullptr);
  LUMO_SP_free_port_list(list);
}

TEST(SerialPorts, NoTerminalsGiveAnEmptyList) {
  test_files::TempFolder empty_class;
  std::filesystem::create_directories(empty_class / "class/tty");
  for (const std::string& root : {std::string("/nonexistent-lumo-root"), empty_class.path()}) {
    SCOPED_TRACE(root);
    LUMO_SP_Port_T** list = nullptr;
    ASSERT_EQ(lumo::serial::list_ports(root.c_str(), &list), LUMO_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], nullptr);
    LUMO_SP_free_port_list(list);
  }
}

TEST(SerialPorts, NullArguments) {
  DebugCapture debug;
  EXPECT_EQ(LUMO_SP_List_Ports(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: Null result pointer.\n");
  EXPECT_EQ(debug.name(), "LUMO_SP_List_Ports");
  LUMO_SP_free_port_list(nullptr);
  EXPECT_EQ(LUMO_SP_Get_port_name(nullptr), nullptr);
  EXPECT_EQ(LUMO_SP_Get_port_description(nullptr), nullptr);
  EXPECT_EQ(LUMO_SP_get_port_transport(nullptr), 0);
  EXPECT_EQ(LUMO_SP_get_port_usb_manufacturer(nullptr), nullptr);
  EXPECT_EQ(LUMO_SP_get_port_bluetooth_address(nullptr), nullptr);
}

// The machine's own list opens nothing and is well formed, whatever terminals it has.
TEST(SerialPorts, TheMachinesOwnList) {
  LUMO_SP_Port_T** list = nullptr;
  ASSERT_EQ(LUMO_SP_List_Ports(&list), LUMO_OK);
  for (LUMO_SP_Port_T** port = list; *port; ++port) {
    EXPECT_EQ(std::string(LUMO_SP_Get_port_name(*port)).rfind("/dev/", 0), 0u);
  }
  LUMO_SP_free_port_list(list);
}

}  // namespace
