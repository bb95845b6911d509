// The growing record arrays of the caller's observation and navigation records: a count, a capacity and a
// pointer owned through malloc and free.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace lumo::rinex {

template <typename T>
void release(T*& array, int& n, int& nmax) {
  std::free(array);
  array = nullptr;
  n = nmax = 0;
}

// Makes room for one more record, growing the capacity to grown_max when the array is full. When memory runs
// out the array is released (count and capacity 0) and false returned.
template <typename T>
bool make_room(T*& array, int& n, int& nmax, int grown_max) {
  if (n < nmax) return true;
  void* grown = grown_max > nmax ? std::realloc(array, sizeof(T) * static_cast<std::size_t>(grown_max)) : nullptr;
  if (!grown) {
    release(array, n, nmax);
    return false;
  }
  array = static_cast<T*>(grown);
  nmax = grown_max;
  return true;
}

}  // namespace lumo::rinex
