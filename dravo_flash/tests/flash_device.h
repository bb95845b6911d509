// The device simulator (flash-device-sim) started for a test: a receiver waiting for firmware on a
// pseudo-terminal whose port it prints first. Its event lines are collected while it runs.
#pragma once

#include "child_process.h"
#include "wait_bound.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace flash_test {

class flash_device {
 public:
  static constexpr int kStartMs = dravo_test::kWaitMs;

  // `options`: the simulator's own (--flash, --fault ...).
  explicit flash_device(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {FLASH_PYTHON, FLASH_DEVICE_SIM};
    arguments.insert(arguments.end(), options.begin(), options.end());
    process_ = std::make_unique<child_process>(arguments);
    if (!process_->started()) return;
    reader_ = std::thread([this] { read_output(); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(kStartMs), [this] { return !lines_.empty() || ended_; });
    if (!lines_.empty()) port_ = lines_.front();
  }
  ~flash_device() { stop(); }
  flash_device(const flash_device&) = delete;
  flash_device& operator=(const flash_device&) = delete;

  // The port to hand the flasher; empty when the simulator did not start.
  const std::string& port() const { return port_; }
  pid_t pid() const { return process_ ? process_->pid() : -1; }

  // Ends it (SIGTERM) unless it has ended; its exit status: 0 when it found nothing wrong.
  int stop() {
    if (!process_ || stopped_) return status_;
    ::kill(process_->pid(), SIGTERM);
    if (reader_.joinable()) reader_.join();
    status_ = process_->reap();
    stopped_ = true;
    return status_;
  }

  // Its events so far, without their time stamps.
  std::vector<std::string> events() const {
    std::vector<std::string> texts;
    for (const auto& event : timed_events()) texts.push_back(event.second);
    return texts;
  }

  // Its events with their times (seconds on the monotonic clock).
  std::vector<std::pair<double, std::string>> timed_events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<double, std::string>> events;
    for (std::size_t index = 1; index < lines_.size(); ++index) {
      const std::string& line = lines_[index];
      const std::size_t blank = line.find(' ');
      if (blank == std::string::npos) continue;
      events.emplace_back(std::stod(line.substr(0, blank)), line.substr(blank + 1));
    }
    return events;
  }

  // Its events with their times, a line each: what a failed test prints of what the module did.
  std::string record() const {
    std::ostringstream text;
    text << std::fixed << std::setprecision(6);
    for (const auto& [when, event] : timed_events()) text << when << " " << event << "\n";
    return text.str();
  }

  bool has_event(const std::string& text) const {
    const auto texts = events();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // Events beginning with `prefix`.
  std::vector<std::string> events_starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& text : events()) {
      if (text.rfind(prefix, 0) == 0) found.push_back(text);
    }
    return found;
  }

  // Waits until an event equal to `text` arrives, stamped at `since` or later.
  bool wait_for(const std::string& text, int timeout_ms, double since = 0) {
    return wait_for_any({text}, timeout_ms, since);
  }

  // Waits until an event equal to one of `texts` arrives, stamped at `since` (seconds on the monotonic clock) or
  // later.
  bool wait_for_any(const std::vector<std::string>& texts, int timeout_ms, double since = 0) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
          return line.size() > text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0 &&
                 line[line.size() - text.size() - 1] == ' ' && std::stod(line) >= since;
        });
      });
    });
  }

  // Has the simulator take all that came before now (the close of the port by a flasher that has ended, say) and
  // note what follows from it: whether it did within the bound.
  bool mark() {
    const double asked = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return process_ && ::kill(process_->pid(), SIGUSR1) == 0 && wait_for("mark", dravo_test::kWaitMs, asked);
  }

  // What it wrote on standard error (a Python traceback, say).
  std::string diagnostics() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return diagnostics_;
  }

 private:
  void read_output() {
    pollfd pipes[2] = {{process_->standard_output(), POLLIN, 0}, {process_->standard_error(), POLLIN, 0}};
    std::string partial;
    int open = 2;
    while (open > 0) {
      if (::poll(pipes, 2, -1) <= 0) continue;
      for (int index = 0; index < 2; ++index) {
        if (pipes[index].fd < 0 || pipes[index].revents == 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(pipes[index].fd, chunk, sizeof chunk);
        if (got <= 0) {
          pipes[index].fd = -1;
          --open;
          continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (index == 1) {
          diagnostics_.append(chunk, static_cast<std::size_t>(got));
          continue;
        }
        partial.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
          lines_.push_back(partial.substr(0, end));
        }
        changed_.notify_all();
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  std::unique_ptr<child_process> process_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;  // the port, then the events
  std::string diagnostics_;
  std::string port_;
  bool ended_ = false;
  bool stopped_ = false;
  int status_ = -1;
};

}  // namespace flash_test
