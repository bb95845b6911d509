// Looking up a thread_local object once per loop.
#pragma once

namespace lumo {

// The calling thread's instance of a thread_local object, as a plain reference the compiler has to keep.
// In the shared library each lookup is a call into the dynamic loader, and the compiler counts that call as free
// to repeat: in a loop that makes other calls it looks the object up again for every element instead of keeping
// the address. Passing the address through an empty asm hides where it came from, so it is computed once.
template <typename T>
T& looked_up_once(T& object) {
  T* address = &object;
  asm("" : "+r"(address));
  return *address;
}

}  // namespace lumo
