#include "blocking_call.h"

#include <chrono>

namespace blocking_call {
namespace {

// Several times what one side of a stream of short calls takes to run a call or to make the next one, far
// shorter than a time slice: while the calls flow neither thread sleeps, and a thread whose peer is busy or
// idle spins no longer than this.
constexpr std::chrono::microseconds kSpin{20};

std::atomic<quint64> announcedCalls{0};

// Not a yield: a yielding thread on a busy processor may not run again for milliseconds.
void relaxCpu() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// After a spin in vain a thread does not spin for this many waits: on a busy machine, where the peer is often
// not running, spinning only takes processor time that the peer needs.
constexpr int kWaitsWithoutSpin = 32;
thread_local int waitsWithoutSpin = 0;

// Spins until `done` or for kSpin at most; true when `done`.
template <typename Done>
bool spinUntil(Done done) {
  if (waitsWithoutSpin > 0) {
    --waitsWithoutSpin;
    return done();
  }
  const auto end = std::chrono::steady_clock::now() + kSpin;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) {
      waitsWithoutSpin = kWaitsWithoutSpin;
      return false;
    }
    relaxCpu();
  }
  return true;
}

}  // namespace

void Handshake::finish() {
  if (finished.load(std::memory_order_acquire)) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished.store(true, std::memory_order_release);
  }
  woken.notify_one();
}

void Handshake::wait() {
  if (spinUntil([this] { return finished.load(std::memory_order_acquire); })) return;
  std::unique_lock<std::mutex> lock(mutex);
  woken.wait(lock, [this] { return finished.load(std::memory_order_relaxed); });
}

quint64 announceCall() { return announcedCalls.fetch_add(1, std::memory_order_relaxed) + 1; }

void awaitNextCall(quint64 ticket) {
  spinUntil([ticket] { return announcedCalls.load(std::memory_order_relaxed) != ticket; });
}

}  // namespace blocking_call
