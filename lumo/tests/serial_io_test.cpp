// The serial port's I/O engine on pseudo-terminals: the test plays the device on the master side.
#include "lumo_serial.h"
#include "pty_pair.hpp"
#include "serial_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// An open port on a fresh pseudo-terminal, with its callbacks recorded.
class OpenPort {
 public:
  explicit OpenPort(uint32_t ring_size = 4096, bool drain = false) {
    events.drain = drain;
    EXPECT_EQ(LUMO_SP_New(&port, ring_size, &events), LUMO_OK);
    events.watch(port);
    EXPECT_EQ(LUMO_SP_SetPortName(port, pty.path().c_str()), LUMO_OK);
    EXPECT_EQ(LUMO_SP_Open(port), LUMO_OK);
  }
  ~OpenPort() { LUMO_SP_Free(port); }
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  operator LUMO_SP_T*() const { return port; }

  PtyPair pty;
  SerialEvents events;
  LUMO_SP_T* port = nullptr;
};

Bytes port_text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes pattern(size_t size, uint32_t seed) {
  Bytes out(size);
  uint32_t x = seed;
  for (auto& b : out) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return out;
}

Bytes read_all(LUMO_SP_T* port) {
  Bytes out(LUMO_SP_CHUNK_SIZE);
  Bytes all;
  for (int64_t n; (n = LUMO_SP_ReadData(port, out.data(), out.size())) > 0;) all.insert(all.end(), out.begin(), out.begin() + n);
  return all;
}

// The bytes in the receive ring reach `size`, checked at every read-ready callback.
bool wait_available(OpenPort& p, int64_t size) {
  return p.events.wait_until([&p, size](SerialEvents&) { return LUMO_SP_BytesAvailable(p) >= size; });
}

std::atomic<int64_t> g_available_in_callback{-1};

TEST(SerialIo, ReceivedBytesReachTheRingThenTheCallback) {
  OpenPort p;
  p.events.on_read = [](LUMO_SP_T* port) { g_available_in_callback = LUMO_SP_BytesAvailable(port); };
  ASSERT_TRUE(p.pty.send("hello"));
  ASSERT_TRUE(wait_available(p, 5));
  // The ring is filled before the callback runs: wait for the callback too.
  ASSERT_TRUE(p.events.wait_read_ready(1));
  EXPECT_GT(g_available_in_callback.load(), 0);
  Bytes all(16, 0);
  EXPECT_EQ(LUMO_SP_ReadData(p, all.data(), 0), 5);  // 0: everything there is
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 5), port_text("hello"));

  ASSERT_TRUE(p.pty.send("abc"));
  ASSERT_TRUE(wait_available(p, 3));
  EXPECT_EQ(LUMO_SP_ReadData(p, all.data(), 10), 3);
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 3), port_text("abc"));

  // Close forgets what was not read.
  ASSERT_TRUE(p.pty.send("left"));
  ASSERT_TRUE(wait_available(p, 4));
  ASSERT_EQ(LUMO_SP_Close(p), LUMO_OK);
  EXPECT_EQ(LUMO_SP_BytesAvailable(p), 0);
}

TEST(SerialIo, WaitForReadyRead) {
  OpenPort p;
  EXPECT_EQ(LUMO_SP_WaitForReadyRead(p, 0), 0);  // nothing there, no waiting

  std::thread device([&p] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    p.pty.send("late");
  });
  EXPECT_EQ(LUMO_SP_WaitForReadyRead(p, PtyPair::kPatienceMs), 1);
  device.join();
  ASSERT_TRUE(wait_available(p, 4));
  EXPECT_EQ(read_all(p), port_text("late"));
  EXPECT_EQ(LUMO_SP_WaitForReadyRead(p, 20), 0);
}

TEST(SerialIo, WritesReachTheDevice) {
  OpenPort p;
  EXPECT_EQ(LUMO_SP_WaitForBytesWritten(p, 0), 0);  // nothing queued, nothing in flight
  EXPECT_EQ(LUMO_SP_WriteData(p, port_text("12345").data(), 5), 5);
  EXPECT_EQ(LUMO_SP_WaitForBytesWritten(p, PtyPair::kPatienceMs), 1);
  EXPECT_EQ(p.pty.receive(5), port_text("12345"));
  EXPECT_EQ(LUMO_SP_BytesToWrite(p), 0);
  EXPECT_EQ(LUMO_SP_Flush(p), 1);
  EXPECT_EQ(LUMO_SP_WriteData(p, nullptr, 3), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_SP_WriteData(p, nullptr, 0), 0);
}

// Callers wait in both directions at once while the worker completes reads and writes: every completion is
// handled once, wherever, and every byte arrives in order.
TEST(SerialIo, StreamsBothWaysWhileCallersWait) {
  constexpr size_t kSize = 100000;
  constexpr size_t kPiece = 7000;
  OpenPort p(131072);
  const Bytes inbound = pattern(kSize, 1);
  const Bytes outbound = pattern(kSize, 2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PtyPair::kPatienceMs);
  const auto in_time = [&deadline] { return std::chrono::steady_clock::now() < deadline; };

  Bytes received;
  std::thread reader([&] {
    while (received.size() < kSize && in_time()) {
      LUMO_SP_WaitForReadyRead(p, 50);
      const Bytes got = read_all(p);
      received.insert(received.end(), got.begin(), got.end());
    }
  });
  std::thread writer([&] {
    for (size_t sent = 0; sent < kSize && in_time();) {
      const int64_t n = LUMO_SP_WriteData(p, outbound.data() + sent, std::min(kPiece, kSize - sent));
      if (n > 0) sent += static_cast<size_t>(n);
      LUMO_SP_WaitForBytesWritten(p, 50);
    }
  });
  std::thread device([&] { p.pty.send(inbound); });
  const Bytes at_device = p.pty.receive(kSize);
  device.join();
  writer.join();
  reader.join();
  EXPECT_EQ(at_device.size(), kSize);
  EXPECT_TRUE(at_device == outbound);
  EXPECT_EQ(received.size(), kSize);
  EXPECT_TRUE(received == inbound);
}

TEST(SerialIo, WriteTakesOnlyWhatTheRingHolds) {
  OpenPort p(16);
  // The device reads nothing: its buffer fills, then the ring.
  std::vector<int64_t> results;
  Bytes accepted;
  uint8_t next = 0;
  for (int i = 0; i < 100000 && (results.empty() || results.back() != LUMO_ERROR_EIO); ++i) {
    Bytes piece(10);
    for (size_t k = 0; k < piece.size(); ++k) piece[k] = static_cast<uint8_t>(next + k);
    const int64_t n = LUMO_SP_WriteData(p, piece.data(), piece.size());
    results.push_back(n);
    if (n > 0) {
      accepted.insert(accepted.end(), piece.begin(), piece.begin() + n);
      next = static_cast<uint8_t>(next + n);
    }
  }
  ASSERT_EQ(results.back(), LUMO_ERROR_EIO);
  EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](int64_t n) { return n > 0 && n < 10; }));
  // The refusal calls the error callback. The code the callback reads is not checked here: the worker's own
  // write completions store their status too, and one may land between the refusal and the callback's read.
  EXPECT_FALSE(p.events.error_codes().empty());
  // Nothing accepted is lost or replaced.
  EXPECT_TRUE(p.pty.receive(accepted.size()) == accepted);
}

TEST(SerialIo, ClearDiscardsTheDeviceBufferAndReceptionGoesOn) {
  OpenPort p;
  ASSERT_TRUE(p.pty.send("abc"));
  ASSERT_TRUE(wait_available(p, 3));
  EXPECT_EQ(LUMO_SP_Clear(p, LUMO_SP_CLEAR_INPUT | LUMO_SP_CLEAR_OUTPUT), LUMO_OK);
  EXPECT_EQ(LUMO_SP_BytesAvailable(p), 3);  // the ring keeps its bytes
  ASSERT_TRUE(p.pty.send("def"));
  ASSERT_TRUE(wait_available(p, 6));
  EXPECT_EQ(read_all(p), port_text("abcdef"));
  EXPECT_EQ(LUMO_SP_WriteData(p, port_text("out").data(), 3), 3);
  EXPECT_EQ(p.pty.receive(3), port_text("out"));
}

double process_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

TEST(SerialIo, HangUpIsReportedOnceAndTheWorkerRests) {
  OpenPort p(4096, true);
  ASSERT_TRUE(p.pty.send("x"));
  ASSERT_TRUE(p.events.wait_received(1));
  p.pty.close_master();
  ASSERT_TRUE(p.events.wait_errors(1));
  EXPECT_EQ(LUMO_SP_Error(p), LUMO_ERROR_ERESOURCE);
  // A worker that kept polling the hung-up device would burn a core meanwhile.
  const double before = process_cpu_ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(process_cpu_ms() - before, 100.0);
  EXPECT_EQ(p.events.error_codes(), std::vector<int>{LUMO_ERROR_ERESOURCE});
  EXPECT_EQ(LUMO_SP_IsOpen(p), 1);
  EXPECT_EQ(LUMO_SP_Close(p), LUMO_OK);
}

std::atomic<int> g_close_from_callback{0};

TEST(SerialIo, ACallbackCannotCloseItsPort) {
  OpenPort p;
  p.events.on_read = [](LUMO_SP_T* port) { g_close_from_callback = LUMO_SP_Close(port); };
  ASSERT_TRUE(p.pty.send("x"));
  ASSERT_TRUE(p.events.wait_read_ready(1));
  EXPECT_EQ(g_close_from_callback.load(), LUMO_ERROR_EOPEN);
  EXPECT_EQ(LUMO_SP_IsOpen(p), 1);
  EXPECT_EQ(LUMO_SP_Close(p), LUMO_OK);
}

TEST(SerialIo, FreeClosesAnOpenPort) {
  PtyPair pty;
  LUMO_SP_T* port = nullptr;
  ASSERT_EQ(LUMO_SP_New(&port, 4096, nullptr), LUMO_OK);
  ASSERT_EQ(LUMO_SP_SetPortName(port, pty.path().c_str()), LUMO_OK);
  ASSERT_EQ(LUMO_SP_Open(port), LUMO_OK);
  ASSERT_TRUE(pty.send("unread"));
  EXPECT_EQ(LUMO_SP_Free(port), LUMO_OK);
  // The device is free again.
  ASSERT_EQ(LUMO_SP_New(&port, 4096, nullptr), LUMO_OK);
  ASSERT_EQ(LUMO_SP_SetPortName(port, pty.path().c_str()), LUMO_OK);
  EXPECT_EQ(LUMO_SP_Open(port), LUMO_OK);
  EXPECT_EQ(LUMO_SP_Free(port), LUMO_OK);
}

}  // namespace
