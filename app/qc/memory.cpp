// The process heap under the toolkit's names, the matrices taken from it, and the hook that hears of failures.
#include "qc_matrix.h"
#include "qc_memory.h"
#include "work_memory.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<fatal_hook> g_hook{nullptr};

void call_hook(const char* format, va_list args) {
  const fatal_hook hook = g_hook.load();
  if (!hook || !format) return;
  char message[kQcMessageSize];
  std::vsnprintf(message, sizeof message, format, args);
  hook(message);
}

}  // namespace

extern "C" {

void* nv_malloc(size_t size) { return std::malloc(size); }

void* nv_calloc(size_t count, size_t size) { return std::calloc(count, size); }

void* nv_realloc(void* p, size_t size) { return std::realloc(p, size); }

void nv_free(void* p) { std::free(p); }

double* mat(int n, int m) { return QcHeap::matrix(n, m, false); }

double* zeros(int n, int m) { return QcHeap::matrix(n, m, true); }

double* eye(int n) { return QcHeap::identity(n); }

int* imat(int n, int m) { return QcHeap::int_matrix(n, m); }

void matcpy(double* A, const double* B, int n, int m) { rtkcore::matcpy(A, B, n, m); }

void add_fatal(fatal_hook hook) { g_hook.store(hook); }

void report_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  call_hook(format, args);
  va_end(args);
}

}  // extern "C"

void qc_allocation_failed(const char* format, int n, int m) { report_error(format, n, m); }
