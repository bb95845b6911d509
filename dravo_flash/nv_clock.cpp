#include "nv_clock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace nv_clock {

namespace {

constexpr std::uint64_t kMicrosPerSecond = 1000000;
constexpr std::uint64_t kNanosPerMicro = 1000;

clock_source* installed = nullptr;

}  // namespace

std::uint64_t scaled_clock::now_us() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t us = static_cast<std::uint64_t>(now.tv_sec) * kMicrosPerSecond +
                           static_cast<std::uint64_t>(now.tv_nsec) / kNanosPerMicro;
  return us * factor_;
}

std::uint64_t scaled_clock::system_us(std::uint64_t us) {
  return std::max(us / factor_, std::min(us, kUnscaledWaitUs));
}

void scaled_clock::sleep_us(std::uint64_t us) {
  const std::uint64_t system = system_us(us);
  timespec left{static_cast<time_t>(system / kMicrosPerSecond),
                static_cast<long>(system % kMicrosPerSecond * kNanosPerMicro)};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

clock_source& clock() {
  static scaled_clock system_clock(1);
  return installed != nullptr ? *installed : system_clock;
}

void use_clock(clock_source* source) { installed = source; }

}  // namespace nv_clock
