/* lumo serial port list: the machine's serial ports with their USB details, read from the system's device tree
 * without opening any port. A listed name goes to LUMO_SP_SetPortName as it stands. */
#ifndef LUMO_SERIAL_PORTS_H
#define LUMO_SERIAL_PORTS_H

#include "lumo_base.h"

#define LUMO_SP_TRANSPORT_NATIVE 0
#define LUMO_SP_TRANSPORT_USB 1
#define LUMO_SP_TRANSPORT_BLUETOOTH 2 /* never given here */

LUMO_BEGIN_DECLS

/* One port. Texts are owned by the list (NULL when unknown); numbers are -1 when unknown. */
typedef struct LUMO_SP_Port_T {
  char* name;        /* device path, such as "/dev/ttyUSB0" */
  char* description; /* the USB interface or product text, else the driver's name */
  int32_t transport; /* LUMO_SP_TRANSPORT_ */
  int32_t usb_bus;
  int32_t usb_address;
  int32_t usb_vid;
  int32_t usb_pid;
  char* usb_manufacturer;
  char* usb_product;
  char* usb_serial;
  char* bluetooth_address; /* never filled */
  char* usb_path;          /* hub ports from the root hub down, such as "4.2" */
} LUMO_SP_Port_T;

/* Stores a list of port records ended by NULL, sorted by name, into *out: LUMO_OK (also with no port at all);
 * LUMO_ERROR_EPARM for NULL or when memory runs out (*out stays NULL). Release it with LUMO_SP_free_port_list. */
LUMO_EXPORT int LUMO_SP_List_Ports(LUMO_SP_Port_T*** out);
/* Frees every text, every record and the list; NULL does nothing. */
LUMO_EXPORT void LUMO_SP_free_port_list(LUMO_SP_Port_T** list);

/* Getters; NULL (0 for the transport) for a NULL record. The USB texts only for USB ports. */
LUMO_EXPORT const char* LUMO_SP_Get_port_name(const LUMO_SP_Port_T* port);
LUMO_EXPORT const char* LUMO_SP_Get_port_description(const LUMO_SP_Port_T* port);
LUMO_EXPORT int LUMO_SP_get_port_transport(const LUMO_SP_Port_T* port);
LUMO_EXPORT const char* LUMO_SP_get_port_usb_manufacturer(const LUMO_SP_Port_T* port);
LUMO_EXPORT const char* LUMO_SP_get_port_usb_product(const LUMO_SP_Port_T* port);
LUMO_EXPORT const char* LUMO_SP_get_port_usb_serial(const LUMO_SP_Port_T* port);
LUMO_EXPORT const char* LUMO_SP_get_port_bluetooth_address(const LUMO_SP_Port_T* port);

LUMO_END_DECLS

#endif
