// The flasher's one source of time: a monotonic clock and a sleep. Every time-out and pause is measured on it,
// so a test build can run the whole program on a faster clock and see every time-out end sooner.
#pragma once

#include <cstdint>

namespace nv_clock {

class clock_source {
 public:
  virtual ~clock_source() = default;
  // Microseconds on a monotonic clock.
  virtual std::uint64_t now_us() = 0;
  virtual void sleep_us(std::uint64_t us) = 0;
  // How long a wait of `us` on this clock lasts on the system's own clock.
  virtual std::uint64_t system_us(std::uint64_t us) = 0;
};

// The system's monotonic clock, running `factor` times faster (1 for the shipped program). Waits of up to
// kUnscaledWaitUs keep their length on the system's clock: they time a pause on the line (the silence that
// ends a reply, a module's turnaround), not a time-out.
class scaled_clock final : public clock_source {
 public:
  static constexpr std::uint64_t kUnscaledWaitUs = 50000;

  explicit scaled_clock(unsigned factor) : factor_(factor) {}
  std::uint64_t now_us() override;
  void sleep_us(std::uint64_t us) override;
  std::uint64_t system_us(std::uint64_t us) override;

 private:
  unsigned factor_;
};

clock_source& clock();
// Replaces the clock for the rest of the process; nullptr goes back to the system's clock.
void use_clock(clock_source* source);

inline std::uint64_t now_us() { return clock().now_us(); }
inline std::uint64_t now_ms() { return now_us() / 1000; }

}  // namespace nv_clock
