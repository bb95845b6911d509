// lumo's matrices and estimation: the core's routines with the library's allocation policy, under which a
// failed allocation prints its message and ends the process with -9 (callers never test for NULL).
#include "filter_states.hpp"
#include "lumo_rtk_geometry.h"
#include "rtkcore/matrix.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kAllocationFailureExit = -9;
constexpr size_t kMessageSize = 1024;

[[noreturn]] void allocation_failed(const char* format, int n, int m) {
  char message[kMessageSize];
  std::snprintf(message, sizeof message, format, n, m);
  std::fputs(message, stderr);
  std::exit(kAllocationFailureExit);
}

using Heap = rtkcore::HeapMatrices<std::malloc, std::calloc, std::free, allocation_failed>;

}  // namespace

extern "C" {

double* LUMO_mat(int n, int m) { return Heap::matrix(n, m, false); }

double* LUMO_zeros(int n, int m) { return Heap::matrix(n, m, true); }

double* LUMO_eye(int n) { return Heap::identity(n); }

int* LUMO_imat(int n, int m) { return Heap::int_matrix(n, m); }

void LUMO_matcpy(double* A, const double* B, int n, int m) { rtkcore::matcpy(A, B, n, m); }

void LUMO_matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
                 double* D) {
  rtkcore::matmul(tr, n, k, m, alpha, A, B, beta, D);
}

int LUMO_matinv(double* A, int n) { return rtkcore::matinv(Heap::work, A, n); }

int LUMO_solve(const char* tr, const double* A, const double* Y, int n, int m, double* X) {
  return rtkcore::solve(Heap::work, tr, A, Y, n, m, X);
}

int LUMO_lsq(const double* A, const double* y, int n, int m, double* x, double* Q) {
  return rtkcore::lsq(Heap::work, A, y, n, m, x, Q);
}

int LUMO_filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m) {
  return rtkcore::filter(Heap::work, x, P, H, v, R, n, m);
}

int LUMO_smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs,
                  double* Qs) {
  return rtkcore::smoother(Heap::work, xf, Qf, xb, Qb, n, xs, Qs);
}

}  // extern "C"

namespace lumo::engine {

int kalman_update(double* x, double* P, const double* H, const double* v, const double* R, int n, int m) {
  return rtkcore::filter(Heap::work, x, P, H, v, R, n, m, rtkcore::CovarianceUpdate::kJoseph);
}

}  // namespace lumo::engine
