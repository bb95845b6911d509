#include "alternate_signal_stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>

namespace dv {
namespace {

// Mapped with an inaccessible page below it, so that a handler running past its end faults instead of
// writing over other memory. Whatever stack the thread had before (a sanitizer's, say) is put back at the end.
class AlternateSignalStack {
 public:
  AlternateSignalStack() {
    guard = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* mapped = ::mmap(nullptr, guard + kAlternateSignalStackSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED) return;
    ::mprotect(mapped, guard, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapped) + guard;
    stack.ss_size = kAlternateSignalStackSize;
    if (::sigaltstack(&stack, &previous) != 0) {
      ::munmap(mapped, guard + kAlternateSignalStackSize);
      return;
    }
    memory = mapped;
  }
  ~AlternateSignalStack() {
    if (memory == nullptr) return;
    ::sigaltstack(&previous, nullptr);
    ::munmap(memory, guard + kAlternateSignalStackSize);
  }
  AlternateSignalStack(const AlternateSignalStack&) = delete;
  AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

 private:
  void* memory = nullptr;
  std::size_t guard = 0;
  stack_t previous{};
};

}  // namespace

void useAlternateSignalStack() { [[maybe_unused]] thread_local AlternateSignalStack stack; }

}  // namespace dv
