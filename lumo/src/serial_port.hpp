// The serial port object behind the opaque LUMO_SP_T, shared by the sources of the port: the object and its
// settings (serial_object.cpp), error reports (serial_errors.cpp) and the I/O engine (serial_io.cpp).
//
// Threads: the caller's threads and one worker per open port. The worker polls the device and an eventfd; what
// it completes (an input event, a read, a write) goes into a queue, from which the worker takes it when no
// caller waits, or a waiting caller does. Locks, always taken in this order: io_lock (operation states,
// completions, waiters), tx_lock (transmit ring), rx_lock (receive ring); error_lock is taken alone.
#pragma once

#include "lumo_ringbuffer.h"
#include "lumo_serial.h"
#include "serial_lines.hpp"
#include "serial_terminal.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace lumo::serial {

inline constexpr size_t kNameCapacity = 255;
inline constexpr size_t kPathCapacity = 256;
inline constexpr size_t kErrorTextCapacity = 512;
inline constexpr size_t kChunkSize = LUMO_SP_CHUNK_SIZE;

// One kind of outstanding operation. A failed one stays failed until the port is opened again.
enum class Operation : uint8_t {
  kIdle,     // not started
  kStarted,  // outstanding: the worker carries it out when the device is ready
  kDone,     // completed; its completion waits in the queue or is being handled
  kFailed,   // completed with an error: not started again
};

struct Completion {
  enum Kind : uint8_t { kInputEvent, kRead, kWrite } kind;
  uint32_t bytes;  // transferred
  int status;      // 0 or an errno value
};

// Where an errno value comes from: opening a device tells a missing one apart from one that went away.
enum class Stage { kOpening, kOpen };

}  // namespace lumo::serial

struct LUMO_SP_T {
  char port_name[lumo::serial::kNameCapacity] = {};
  char device_path[lumo::serial::kPathCapacity] = {};
  lumo::serial::LineSettings settings;
  void* user_data = nullptr;
  lumo::serial::LineControl* lines = &lumo::serial::system_lines();

  // Device and worker; changed by Open and Close only.
  int fd = -1;
  int wake_fd = -1;
  std::thread worker;
  std::atomic<std::thread::id> worker_id{};  // set by the worker itself
  lumo::serial::TerminalSettings saved_settings;
  std::atomic<bool> open{false};
  std::atomic<bool> break_enabled{false};

  // Errors: the last status, its text and the callbacks.
  std::mutex error_lock;
  int error_code = LUMO_OK;
  char error_text[lumo::serial::kErrorTextCapacity] = {};
  std::atomic<LUMO_SP_Callback> read_ready_callback{nullptr};
  std::atomic<LUMO_SP_Callback> error_callback{nullptr};

  // The I/O engine, under io_lock.
  std::mutex io_lock;
  std::condition_variable io_changed;  // a completion queued, handled elsewhere, or the worker stopped
  lumo::serial::Operation input_event = lumo::serial::Operation::kIdle;
  lumo::serial::Operation read = lumo::serial::Operation::kIdle;
  lumo::serial::Operation write = lumo::serial::Operation::kIdle;
  size_t write_length = 0;  // bytes of the write chunk to send
  size_t write_sent = 0;    // of them, accepted by the device so far
  std::deque<lumo::serial::Completion> completions;
  int waiters = 0;
  uint64_t bytes_received = 0;  // appended to the receive ring since New
  uint64_t reads_handled = 0;
  uint64_t writes_handled = 0;
  uint64_t writes_reported = 0;  // writes handled as of the last LUMO_SP_WaitForBytesWritten that returned 1
  bool worker_running = false;
  bool quit = false;

  // The rings and their locks.
  std::mutex rx_lock;
  LUMO_RingBuffer_T* rx = nullptr;
  std::mutex tx_lock;
  LUMO_RingBuffer_T* tx = nullptr;

  // Read chunk: filled by the worker while a read is started, emptied by the read's handler. Write chunk: filled
  // when a write starts, sent by the worker under io_lock.
  uint8_t read_chunk[lumo::serial::kChunkSize];
  uint8_t write_chunk[lumo::serial::kChunkSize];
};

namespace lumo::serial {

// Error reports (serial_errors.cpp). Each stores a code and its text, calls the error callback for a code
// other than LUMO_OK and returns the stored code.
int report_system_error(LUMO_SP_T* port, int error, Stage stage);
int report(LUMO_SP_T* port, int code, const char* text);
int report_not_open(LUMO_SP_T* port);
// Stores a code and leaves the text alone, without callback.
int store_code(LUMO_SP_T* port, int code);
// The code an errno value maps to.
int code_of(int error, Stage stage);

// The I/O engine (serial_io.cpp).
int open_port(LUMO_SP_T* port);
int close_port(LUMO_SP_T* port);
bool on_worker_thread(const LUMO_SP_T* port);

}  // namespace lumo::serial
