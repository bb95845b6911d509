// A thread whose stack overflows can only be told so on a stack of its own: the crash handler runs on the
// thread's alternate signal stack, which each thread must set up itself.
#pragma once

#include <cstddef>

namespace dv {

// Room for the crash dump's buffers and its stack walk.
constexpr std::size_t kAlternateSignalStackSize = 256 * 1024;

// Gives the calling thread its own alternate signal stack, once; it is released when the thread ends. The
// threads of the program get it through their start helper (background_thread.h).
void useAlternateSignalStack();

}  // namespace dv
