// Exports routines of the shared core under the toolkit's own names and signatures.
#pragma once

#include <type_traits>

template <typename T>
constexpr bool qc_not_null(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return value != nullptr;
  } else {
    return true;
  }
}

// True when no pointer among the arguments is null.
template <typename... Args>
constexpr bool qc_no_null(Args... args) {
  return (qc_not_null(args) && ...);
}

// result name(params): the core's routine `core` called with args when no pointer argument is null, else
// `fallback` (void() for routines without a result).
#define QC_FORWARD(result, name, core, fallback, params, args) \
  result name params { return qc_no_null args ? rtkcore::core args : fallback; }
