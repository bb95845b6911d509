// The toolkit's heap and its error hook. Every array the toolkit allocates or resizes comes from nv_malloc,
// nv_calloc or nv_realloc and is released with nv_free; failures never end the process: they are reported
// through the hook set with add_fatal (none: the message is dropped) and the routine returns null or -1.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include <cstddef>

inline constexpr size_t kQcMessageSize = 1024;  // a reported message is cut to 1023 characters

extern "C" {

typedef void (*fatal_hook)(const char* message);

void* nv_malloc(size_t size);
void* nv_calloc(size_t count, size_t size);
void* nv_realloc(void* p, size_t size);
void nv_free(void* p);

void add_fatal(fatal_hook hook);  // null removes the hook
void report_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // extern "C"
