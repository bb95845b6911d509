// lumo's matrices and estimation: the core's routines with the library's allocation policy, under which a
// failed allocation prints its message and ends the process with -9 (callers never test for NULL).
#include "lumo_rtk_geometry.h"
#include "rtkcore/matrix.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kAllocationFailureExit = -9;
constexpr size_t kMessageSize = 1024;
constexpr const char* kMatrixMessage = "matrix memory allocation error: n=%d,m=%d\n";
constexpr const char* kIntMatrixMessage = "integer matrix memory allocation error: n=%d,m=%d\n";

[[noreturn]] void allocation_failed(const char* format, int n, int m) {
  char message[kMessageSize];
  std::snprintf(message, sizeof message, format, n, m);
  std::fputs(message, stderr);
  std::exit(kAllocationFailureExit);
}

// count elements of `size` bytes, zeroed when asked; n and m name the request in the failure message.
void* allocate(int64_t count, size_t size, bool zeroed, const char* format, int n, int m) {
  if (count < 1) count = 1;
  void* p = nullptr;
  if (static_cast<uint64_t>(count) <= PTRDIFF_MAX / size) {  // no object can be larger
    p = zeroed ? std::calloc(static_cast<size_t>(count), size) : std::malloc(static_cast<size_t>(count) * size);
  }
  if (!p) allocation_failed(format, n, m);
  return p;
}

double* doubles(int n, int m, bool zeroed) {
  if (n <= 0 || m <= 0) return nullptr;
  return static_cast<double*>(allocate(static_cast<int64_t>(n) * m, sizeof(double), zeroed, kMatrixMessage, n, m));
}

// Runs a core routine with the scratch memory it asks for; n and m name the call in a failure message.
template <typename Routine>
int with_work(rtkcore::WorkSize size, int n, int m, Routine routine) {
  double* work = static_cast<double*>(allocate(size.doubles, sizeof(double), false, kMatrixMessage, n, m));
  int* iwork = static_cast<int*>(allocate(size.ints, sizeof(int), false, kIntMatrixMessage, n, m));
  const int result = routine(work, iwork);
  std::free(work);
  std::free(iwork);
  return result;
}

}  // namespace

extern "C" {

double* LUMO_mat(int n, int m) { return doubles(n, m, false); }

double* LUMO_zeros(int n, int m) { return doubles(n, m, true); }

double* LUMO_eye(int n) {
  double* p = doubles(n, n, true);
  for (int i = 0; i < n; ++i) p[i + static_cast<int64_t>(i) * n] = 1.0;
  return p;
}

int* LUMO_imat(int n, int m) {
  if (n <= 0 || m <= 0) return nullptr;
  return static_cast<int*>(allocate(static_cast<int64_t>(n) * m, sizeof(int), false, kIntMatrixMessage, n, m));
}

void LUMO_matcpy(double* A, const double* B, int n, int m) {
  if (A && B && n > 0 && m > 0) std::memcpy(A, B, sizeof(double) * static_cast<size_t>(n) * static_cast<size_t>(m));
}

void LUMO_matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
                 double* D) {
  if (tr && tr[0] && A && B && D) rtkcore::matmul(tr, n, k, m, alpha, A, B, beta, D);
}

int LUMO_matinv(double* A, int n) {
  if (!A || n <= 0) return -1;
  int* index = LUMO_imat(n, 1);
  double* lu = LUMO_mat(n, n);
  double* scale = LUMO_mat(n, 1);
  const int result = rtkcore::matinv(A, A, n, lu, scale, index);
  std::free(index);
  std::free(lu);
  std::free(scale);
  return result;
}

int LUMO_solve(const char* tr, const double* A, const double* Y, int n, int m, double* X) {
  if (!tr || !A || !Y || !X || n <= 0 || m <= 0) return -1;
  return with_work(rtkcore::solve_work(n), n, m,
                   [&](double* work, int* iwork) { return rtkcore::solve(tr, A, Y, n, m, X, work, iwork); });
}

int LUMO_lsq(const double* A, const double* y, int n, int m, double* x, double* Q) {
  if (!A || !y || !x || !Q || n <= 0 || m < n) return -1;
  return with_work(rtkcore::lsq_work(n), n, m,
                   [&](double* work, int* iwork) { return rtkcore::lsq(A, y, n, m, x, Q, work, iwork); });
}

int LUMO_filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m) {
  if (!x || !P || !H || !v || !R || n <= 0 || m <= 0) return -1;
  return with_work(rtkcore::filter_work(n, m), n, m,
                   [&](double* work, int* iwork) { return rtkcore::filter(x, P, H, v, R, n, m, work, iwork); });
}

int LUMO_smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs,
                  double* Qs) {
  if (!xf || !Qf || !xb || !Qb || !xs || !Qs || n <= 0) return -1;
  return with_work(rtkcore::smoother_work(n), n, n, [&](double* work, int* iwork) {
    return rtkcore::smoother(xf, Qf, xb, Qb, n, xs, Qs, work, iwork);
  });
}

}  // extern "C"
