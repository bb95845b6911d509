// A stand-in for the operating system's terminals and clock: it records the settings and line levels the
// serial layer asks for, hands out scripted bytes, and lets time pass only while a read waits in vain, so
// every time-out ends at once.
#pragma once

#include "nv_clock.h"
#include "nv_uart.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace flash_test {

class fake_clock final : public nv_clock::clock_source {
 public:
  std::uint64_t now_us() override {
    const std::uint64_t read = now;
    now += held_up_us;
    return read;
  }
  void sleep_us(std::uint64_t us) override { now += us; }
  std::uint64_t system_us(std::uint64_t us) override { return us; }

  std::uint64_t now = 1000000;
  // A process the machine holds up: every look at the clock finds this much more time gone.
  std::uint64_t held_up_us = 0;
};

class fake_serial final : public serial_backend {
 public:
  static constexpr int kPort = 7;

  explicit fake_serial(fake_clock& clock) : clock_(clock) {}

  int open_terminal(const char* path) override {
    opened_path = path;
    return open_fails ? -1 : kPort;
  }
  void close_terminal(int) override { ++closes; }
  bool get_settings(int, port_settings& out) override {
    if (get_fails) return false;
    out = settings;
    return true;
  }
  bool set_settings(int, const port_settings& in, apply_when when) override {
    if (set_fails) return false;
    settings = in;
    last_apply = when;
    return true;
  }
  void set_line(int, control_line line, bool raised) override { lines[line] = raised; }
  void purge(int) override { ++purges; }
  wait_result wait(int, bool for_writing, std::uint64_t us) override {
    if (for_writing) {
      clock_.now = std::max(clock_.now, queue_empty_at_us);
      return wait_result::ready;
    }
    take_arrivals();
    if (!incoming.empty()) return wait_result::ready;
    if (hung_up && arrivals.empty()) return wait_result::hung_up;
    const std::uint64_t times_out_at = clock_.now + us;
    const std::uint64_t late = clock_.now >= busy_from_us ? woken_late_us : 0;
    if (!arrivals.empty() && arrivals.begin()->first <= times_out_at + late) {
      clock_.now = std::min(std::max(clock_.now, arrivals.begin()->first), times_out_at) + late;
      take_arrivals();
      return wait_result::ready;
    }
    clock_.now = times_out_at + late;
    return wait_result::timed_out;
  }
  long read_bytes(int, std::uint8_t* buffer, std::size_t size) override {
    take_arrivals();
    std::size_t count = 0;
    while (count < size && !incoming.empty()) {
      buffer[count++] = incoming.front();
      incoming.pop_front();
    }
    return static_cast<long>(count);
  }
  long write_bytes(int, const std::uint8_t* data, std::size_t size) override {
    const std::size_t taken = std::min(size, write_room());
    if (queue_size != SIZE_MAX && queue_drain_us > 0) {
      queue_empty_at_us = std::max(clock_.now, queue_empty_at_us) + taken * queue_drain_us / queue_size;
    }
    if (keep_written) written.insert(written.end(), data, data + taken);
    if (taken > 0 && on_written) on_written(taken);
    return static_cast<long>(taken);
  }

  void receive(const std::uint8_t* data, std::size_t size) { incoming.insert(incoming.end(), data, data + size); }
  // Bytes that arrive `after_us` from now on the fake clock.
  void receive_later(std::uint64_t after_us, const std::vector<std::uint8_t>& data) {
    arrivals.emplace(clock_.now + after_us, data);
  }

  // What the serial layer asked for.
  std::string opened_path;
  port_settings settings;
  apply_when last_apply = apply_when::now;
  std::map<control_line, bool> lines;
  int closes = 0;
  int purges = 0;
  std::vector<std::uint8_t> written;
  // What it meets.
  bool open_fails = false;
  bool get_fails = false;
  bool set_fails = false;
  bool keep_written = true;
  std::deque<std::uint8_t> incoming;
  std::multimap<std::uint64_t, std::vector<std::uint8_t>> arrivals;  // by the time they arrive
  bool hung_up = false;  // once the incoming and arriving bytes are read
  // A machine that gets busy: from `busy_from_us` on the fake clock, a wait for bytes ends `woken_late_us` after
  // they came or its time ran out.
  std::uint64_t busy_from_us = 0;
  std::uint64_t woken_late_us = 0;
  // A driver queue of `queue_size` bytes that the line empties in `queue_drain_us`: a writer that finds it full
  // waits until it is empty.
  std::size_t queue_size = SIZE_MAX;
  std::uint64_t queue_drain_us = 0;
  // A module that answers what it is sent: told how many bytes each write handed over, on the fake clock's now.
  std::function<void(std::size_t)> on_written;

 private:
  void take_arrivals() {
    while (!arrivals.empty() && arrivals.begin()->first <= clock_.now) {
      incoming.insert(incoming.end(), arrivals.begin()->second.begin(), arrivals.begin()->second.end());
      arrivals.erase(arrivals.begin());
    }
  }

  std::size_t write_room() const {
    if (queue_size == SIZE_MAX || queue_drain_us == 0 || queue_empty_at_us <= clock_.now) return queue_size;
    const std::uint64_t queued = ((queue_empty_at_us - clock_.now) * queue_size + queue_drain_us - 1) / queue_drain_us;
    return queue_size - std::min<std::size_t>(queued, queue_size);
  }

  fake_clock& clock_;
  std::uint64_t queue_empty_at_us = 0;
};

// Puts a fake terminal and clock in place of the system's for its lifetime.
class fake_line {
 public:
  fake_line() {
    nv_clock::use_clock(&clock);
    serial_use_backend(&serial);
  }
  ~fake_line() {
    serial_use_backend(nullptr);
    nv_clock::use_clock(nullptr);
  }
  fake_line(const fake_line&) = delete;
  fake_line& operator=(const fake_line&) = delete;

  fake_clock clock;
  fake_serial serial{clock};
};

}  // namespace flash_test
