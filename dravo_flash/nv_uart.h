// The flasher's serial port layer: one port at a time, 8 data bits, no parity, one stop bit, no flow control,
// raw bytes both ways, RTS and DTR at the levels chosen on the command line. Every call blocks until it is
// done or its time-out ends. With debug mode on, every transfer of 32 bytes or less is dumped in hex.
#pragma once

#include "nv_uart_backend.h"

#include <cstddef>
#include <cstdint>

constexpr int kSerialOpenFailed = -1;
constexpr int kNoPort = -1;
// Longest port name taken; a longer one is refused, never cut.
constexpr std::size_t kMaxPortNameLength = 255;

// Levels applied at every open: 0 lowers the line, any other value raises it.
extern int rts_state;
extern int dtr_state;
extern int Nv_UartDebug;

// Opens the terminal `name` (a path, or a name under /dev) at `baud` for exclusive use, or kSerialOpenFailed.
int serial_open(const char* name, int baud);
// Reads up to `count` bytes: returns at `count`, after `timeout_ms` without data (0), or at the first gap of
// more than 1 ms once data has begun.
int serial_read(int port, std::uint8_t* buffer, int count, int timeout_ms);
// The same without the gap rule: returns at `count` or when `timeout_ms` have passed in all.
int serial_read_until(int port, std::uint8_t* buffer, int count, int timeout_ms);
// Whether a read has found the line hung up (the device gone): nothing more will come on this port, and every
// read ends at once.
bool serial_line_gone(int port);
// Whether the line is gone, after the line that says the module left it: a read that found it so brought nothing,
// though no time-out passed.
bool serial_module_left(int port);
// Takes up to `count` bytes that have already arrived, without waiting for more: 0 when none have. For bytes
// that came after a read ended and cannot belong to the next step (they came before its request was written).
int serial_read_waiting(int port, std::uint8_t* buffer, int count);
// Writes every byte (waiting while the driver's queue is full); the number written.
int serial_write(int port, const std::uint8_t* data, int count);
// Milliseconds until the bytes written so far have crossed the line at its baud rate, counted from when the
// port had them. The driver takes them at once, but a line carries no more than its rate: an answer to a long
// request can begin only after that.
int serial_sending_ms(int port);
// The moment (µs on the flasher's clock) those bytes have crossed at the line's baud rate.
std::uint64_t serial_crossed_us(int port);
// The same at the earliest: the line's clock may run a few per cent fast. On a line paced at its baud rate nothing
// can answer the bytes written so far before then; a line that is faster than its rate (a module's own USB port)
// carries them sooner.
std::uint64_t serial_crossed_earliest_us(int port);
// The least time (µs) `count` bytes take on the line, at that fastest rate.
std::uint64_t serial_line_least_us(int port, std::size_t count);
// Waits up to `timeout_us` for bytes to arrive without taking them (and without a dump): whether some wait.
bool serial_await_input(int port, std::uint64_t timeout_us);
// Discards both directions' queued bytes; 0.
int serial_flush(int port);
// 0, -1 when the settings cannot be read, -2 when they cannot be written. Queued bytes leave at the old rate.
int serial_change_br(int port, int baud);
// 0, or -1 after an error line (the port is then closed).
int serial_CfgEvenParity(int port);
// With kNoPort only stores the level; with a port sets the line at once. 1, or 0 when the port's settings
// cannot be read.
int serial_CfgRTS(int port, int level);
int serial_CfgDTR(int port, int level);
int serial_close(int port);
// Whether `port` is the port open now (a failed parity switch closes it).
bool serial_is_open(int port);
int serial_enable_debug();

// Replaces the operating system's terminals (nullptr restores them).
void serial_use_backend(serial_backend* backend);
