// Test helper: records what a port's callbacks report, and lets the test wait for it with a bound.
#pragma once

#include "lumo_serial.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "wait_bound.h"

class SerialEvents {
 public:
  using Bytes = std::vector<uint8_t>;

  // Installs both callbacks on a port made with this object as its user data.
  void watch(LUMO_SP_T* port) {
    LUMO_SP_SetReadReady_CB(port, &SerialEvents::on_read_ready);
    LUMO_SP_SetErrorOccur_CB(port, &SerialEvents::on_error);
  }

  // With drain on, the read-ready callback takes every received byte into received().
  bool drain = false;
  // Called from the read-ready callback, when set, with the port.
  std::atomic<void (*)(LUMO_SP_T*)> on_read{nullptr};

  int read_ready_calls() {
    std::lock_guard<std::mutex> lock(lock_);
    return read_ready_calls_;
  }
  std::vector<int> error_codes() {
    std::lock_guard<std::mutex> lock(lock_);
    return error_codes_;
  }
  Bytes received() {
    std::lock_guard<std::mutex> lock(lock_);
    return received_;
  }
  std::thread::id last_read_thread() {
    std::lock_guard<std::mutex> lock(lock_);
    return last_read_thread_;
  }

  // Waits until `done()` holds, at most `ms`; re-checked at every callback.
  template <typename Done>
  bool wait_until(Done done, int ms = dravo_test::kWaitMs) {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(*this); });
  }
  bool wait_received(size_t size, int ms = dravo_test::kWaitMs) {
    return wait_until([size](SerialEvents& e) { return e.received_.size() >= size; }, ms);
  }
  bool wait_errors(size_t count, int ms = dravo_test::kWaitMs) {
    return wait_until([count](SerialEvents& e) { return e.error_codes_.size() >= count; }, ms);
  }
  bool wait_read_ready(int calls, int ms = dravo_test::kWaitMs) {
    return wait_until([calls](SerialEvents& e) { return e.read_ready_calls_ >= calls; }, ms);
  }

 private:
  static void on_read_ready(LUMO_SP_T* port, void* user_data) {
    auto* self = static_cast<SerialEvents*>(user_data);
    Bytes taken;
    if (self->drain) {
      uint8_t buffer[LUMO_SP_CHUNK_SIZE];
      for (int64_t n; (n = LUMO_SP_ReadData(port, buffer, sizeof buffer)) > 0;) taken.insert(taken.end(), buffer, buffer + n);
    }
    if (auto hook = self->on_read.load()) hook(port);
    {
      std::lock_guard<std::mutex> lock(self->lock_);
      ++self->read_ready_calls_;
      self->last_read_thread_ = std::this_thread::get_id();
      self->received_.insert(self->received_.end(), taken.begin(), taken.end());
    }
    self->changed_.notify_all();
  }

  static void on_error(LUMO_SP_T* port, void* user_data) {
    auto* self = static_cast<SerialEvents*>(user_data);
    const int code = LUMO_SP_Error(port);
    {
      std::lock_guard<std::mutex> lock(self->lock_);
      self->error_codes_.push_back(code);
    }
    self->changed_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable changed_;
  int read_ready_calls_ = 0;
  std::vector<int> error_codes_;
  Bytes received_;
  std::thread::id last_read_thread_;
};
