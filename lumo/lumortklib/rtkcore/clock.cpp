#include "rtkcore/clock.hpp"

#include <chrono>
#include <ctime>
#include <thread>

namespace rtkcore {
namespace {

constexpr int kShortestSleepMs = 5;  // below this a sleep lasts 1 ms
constexpr double kMsPerSecond = 1000.0;

}  // namespace

void utc_now(double* ep) {
  using namespace std::chrono;
  const auto now_ms = time_point_cast<milliseconds>(system_clock::now());
  const auto whole = time_point_cast<seconds>(now_ms);
  const std::time_t t = system_clock::to_time_t(whole);
  std::tm utc{};
  gmtime_r(&t, &utc);
  ep[0] = utc.tm_year + 1900;
  ep[1] = utc.tm_mon + 1;
  ep[2] = utc.tm_mday;
  ep[3] = utc.tm_hour;
  ep[4] = utc.tm_min;
  ep[5] = utc.tm_sec + static_cast<double>((now_ms - whole).count()) / kMsPerSecond;
}

uint32_t tick_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleep_ms(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms < kShortestSleepMs ? 1 : ms));
}

}  // namespace rtkcore
