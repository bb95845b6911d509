/* lumo serial port: a port object with a worker thread per open port, a receive and a transmit ring, two
 * callbacks and two waits. Every error is reported three ways at once: the returned code, the code and text
 * stored in the object (LUMO_SP_Error, LUMO_SP_ErrorMsg) and the error callback.
 *
 * Names are device paths ("/dev/ttyUSB0", a pseudo-terminal's path); a name without '/' is looked up in /dev.
 * An open port is held exclusively. Callbacks run on the port's worker thread, or on the thread of a caller
 * inside LUMO_SP_WaitForReadyRead or LUMO_SP_WaitForBytesWritten; a callback must not close or free its port
 * (LUMO_SP_Close from the worker thread is refused with LUMO_ERROR_EOPEN). */
#ifndef LUMO_SERIAL_H
#define LUMO_SERIAL_H

#include "lumo_base.h"

/* Codes of the port object, beside LUMO_OK (-1) and LUMO_ERROR_EPARM (-2). */
#define LUMO_ERROR_ENODEVICE (-6)    /* no such device */
#define LUMO_ERROR_EPERMISSION (-7)  /* access denied, or the port is held by someone else */
#define LUMO_ERROR_EOPEN (-8)        /* already open; a step of opening failed; closed from its own worker */
#define LUMO_ERROR_EIO (-10)         /* the transmit ring has no room */
#define LUMO_ERROR_ERESOURCE (-11)   /* the device went away or failed (hang-up, I/O error) */
#define LUMO_ERROR_EUNSUPPORTED (-12) /* a setting or line operation the device refuses */
#define LUMO_ERROR_EUNKNOWN (-13)    /* any other system error */
#define LUMO_ERROR_ETIMEOUT (-14)
#define LUMO_ERROR_ENOTOPEN (-15)    /* the operation needs an open port */

/* Parity values. */
#define LUMO_SP_PARITY_NONE 0
#define LUMO_SP_PARITY_EVEN 2
#define LUMO_SP_PARITY_ODD 3
#define LUMO_SP_PARITY_SPACE 4
#define LUMO_SP_PARITY_MARK 5
/* Stop-bit values (3 is one and a half, with 5 data bits only). */
#define LUMO_SP_STOP_BITS_ONE 1
#define LUMO_SP_STOP_BITS_TWO 2
#define LUMO_SP_STOP_BITS_ONE_AND_HALF 3
/* Flow-control values. */
#define LUMO_SP_FLOW_NONE 0
#define LUMO_SP_FLOW_HARDWARE 1 /* RTS/CTS */
#define LUMO_SP_FLOW_SOFTWARE 2 /* XON/XOFF */

/* Bits of LUMO_SP_PinoutSignals. */
#define LUMO_SP_PIN_DTR 0x04
#define LUMO_SP_PIN_DCD 0x08
#define LUMO_SP_PIN_DSR 0x10
#define LUMO_SP_PIN_RI 0x20
#define LUMO_SP_PIN_RTS 0x40
#define LUMO_SP_PIN_CTS 0x80

#define LUMO_SP_CHUNK_SIZE 32768 /* bytes of one read or one write */
#define LUMO_SP_CLEAR_INPUT 1
#define LUMO_SP_CLEAR_OUTPUT 2

LUMO_BEGIN_DECLS

typedef struct LUMO_SP_T LUMO_SP_T;

/* Called with the port and the user data given to LUMO_SP_New. */
typedef void (*LUMO_SP_Callback)(LUMO_SP_T* port, void* user_data);

/* Life and name. New creates both rings with `buffer_size` bytes (a power of two): LUMO_OK, or
 * LUMO_ERROR_EPARM with *out set to NULL. Free closes an open port first. The name must be shorter than 255
 * characters; it is used by the next Open. */
LUMO_EXPORT int LUMO_SP_New(LUMO_SP_T** out, uint32_t buffer_size, void* user_data);
LUMO_EXPORT int LUMO_SP_Free(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_SetPortName(LUMO_SP_T* port, const char* name);
LUMO_EXPORT const char* LUMO_SP_PortName(LUMO_SP_T* port);

/* Settings: 115200 baud, 8 data bits, no parity, one stop bit, no flow control until set. On an open port a
 * setter applies the value at once (a refused value keeps the old one and returns the mapped code); on a
 * closed port it keeps the value for the next Open and still returns LUMO_ERROR_ENOTOPEN. The getters answer
 * on an open port only. */
LUMO_EXPORT int LUMO_SP_SetBaudRate(LUMO_SP_T* port, uint32_t baud_rate);
LUMO_EXPORT int LUMO_SP_SetDataBits(LUMO_SP_T* port, int data_bits);
LUMO_EXPORT int LUMO_SP_SetParity(LUMO_SP_T* port, int parity);
LUMO_EXPORT int LUMO_SP_SetStopBits(LUMO_SP_T* port, int stop_bits);
LUMO_EXPORT int LUMO_SP_SetFlowControl(LUMO_SP_T* port, int flow_control);
LUMO_EXPORT int LUMO_SP_BaudRate(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_DataBits(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_Parity(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_StopBits(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_FlowControl(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_IsBreakEnabled(LUMO_SP_T* port);
/* The open port's file descriptor. */
LUMO_EXPORT intptr_t LUMO_SP_Handle(LUMO_SP_T* port);

/* Lines. Setting RTS under hardware flow control gives LUMO_ERROR_EUNSUPPORTED without text or callback.
 * PinoutSignals gives the LUMO_SP_PIN_ bits (0 after a failure or for NULL); IsDataTerminalReady gives 4 or 0,
 * IsRequestToSend 64 or 0. */
LUMO_EXPORT int LUMO_SP_SetDataTerminalReady(LUMO_SP_T* port, int set);
LUMO_EXPORT int LUMO_SP_SetRequestToSend(LUMO_SP_T* port, int set);
LUMO_EXPORT int LUMO_SP_SetBreakEnabled(LUMO_SP_T* port, int on);
LUMO_EXPORT int LUMO_SP_PinoutSignals(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_IsDataTerminalReady(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_IsRequestToSend(LUMO_SP_T* port);

/* Errors and callbacks. ErrorMsg gives the stored text (NULL for a NULL port). A callback, once set, stays. */
LUMO_EXPORT int LUMO_SP_Error(LUMO_SP_T* port);
LUMO_EXPORT const char* LUMO_SP_ErrorMsg(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_ClearError(LUMO_SP_T* port);
LUMO_EXPORT void LUMO_SP_SetReadReady_CB(LUMO_SP_T* port, LUMO_SP_Callback callback);
LUMO_EXPORT void LUMO_SP_SetErrorOccur_CB(LUMO_SP_T* port, LUMO_SP_Callback callback);

/* Open configures the device (raw bytes, the stored settings) and starts the worker: LUMO_OK, the code of a
 * failed open (LUMO_ERROR_ENODEVICE, LUMO_ERROR_EPERMISSION, ...), or LUMO_ERROR_EOPEN when the port is open
 * already or a configuring step failed (its code stays stored). Close restores the device's settings and
 * empties both rings. */
LUMO_EXPORT int LUMO_SP_Open(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_Close(LUMO_SP_T* port);
LUMO_EXPORT int LUMO_SP_IsOpen(LUMO_SP_T* port);

/* ReadData moves up to `max_count` received bytes (0: all of them) into `destination` and returns how many.
 * WriteData queues as many of `count` bytes as the transmit ring has room for and returns that number
 * (LUMO_ERROR_EIO when none fit); the worker sends them in chunks of up to 32768 bytes. */
LUMO_EXPORT int64_t LUMO_SP_ReadData(LUMO_SP_T* port, uint8_t* destination, uint64_t max_count);
LUMO_EXPORT int64_t LUMO_SP_WriteData(LUMO_SP_T* port, const uint8_t* source, uint64_t count);
LUMO_EXPORT int64_t LUMO_SP_BytesAvailable(LUMO_SP_T* port);
LUMO_EXPORT int64_t LUMO_SP_BytesToWrite(LUMO_SP_T* port);
LUMO_EXPORT int64_t LUMO_SP_ReadBufferSize(LUMO_SP_T* port);
/* 1 when queued bytes are being sent or nothing is queued. */
LUMO_EXPORT int LUMO_SP_Flush(LUMO_SP_T* port);
/* Discards what the device holds in the LUMO_SP_CLEAR_ directions (the rings keep their bytes); reception and
 * sending go on. */
LUMO_EXPORT int LUMO_SP_Clear(LUMO_SP_T* port, int directions);

/* Waits up to `ms` milliseconds: 1 when new bytes arrived (a write completed), 0 when not in time or when
 * there is nothing to wait for; -2 for NULL, -15 on a closed port. */
LUMO_EXPORT int8_t LUMO_SP_WaitForReadyRead(LUMO_SP_T* port, int ms);
LUMO_EXPORT int8_t LUMO_SP_WaitForBytesWritten(LUMO_SP_T* port, int ms);

LUMO_END_DECLS

#endif
