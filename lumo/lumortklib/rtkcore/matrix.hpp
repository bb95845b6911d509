// Dense matrices and estimation. Matrices are column-major doubles: element (i, j) of a matrix with n rows
// is at index i + j * n.
//
// Nothing here allocates by itself: a routine that needs scratch memory takes `work` (doubles) and `iwork`
// (ints) of at least the sizes its *_work() function gives, or takes them from the caller's WorkAllocator, so
// the caller decides what a failed allocation means.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rtkcore {

struct WorkSize {
  int64_t doubles;
  int64_t ints;
};

// D (n x k) = alpha * op(A) * op(B) + beta * D; tr[0] 'N' takes A as stored n x m, anything else the
// transpose of an A stored m x n; tr[1] likewise for B (m x k, or k x m transposed). With beta 0 D is
// written without being read. Each element sums its m products in index order. Null arguments or an empty
// tr do nothing.
void matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
            double* D);

// Copies the n x m matrix B into A (not overlapping); nothing for null arguments or sizes <= 0.
void matcpy(double* A, const double* B, int n, int m);

// Inverse of the n x n matrix A into Ainv (which may be A) by LU decomposition with scaled partial pivoting:
// 0, or -1 with Ainv untouched when a row of A is all zero, a pivot is exactly zero, or n <= 0.
// Scratch: lu n * n doubles, scale n doubles, index n ints.
int matinv(const double* A, double* Ainv, int n, double* lu, double* scale, int* index);

// X (n x m) = A^-1 Y, or A^-T Y when tr[0] is not 'N'. -1 (X untouched) when A is singular.
WorkSize solve_work(int n);
int solve(const char* tr, const double* A, const double* Y, int n, int m, double* X, double* work, int* iwork);

// Least squares: A the n x m transposed design matrix, y the m measurements; Q = (A A^T)^-1, x = Q A y.
// -1 when m < n or n <= 0 (nothing written) or A A^T is singular (x not written).
WorkSize lsq_work(int n);
int lsq(const double* A, const double* y, int n, int m, double* x, double* Q, double* work, int* iwork);

// How the measurement update forms the covariance. The classic (I - K H^T) P subtracts nearly equal terms when
// the states are far less certain than the measurements (metres of position against millimetres of phase): the
// rounding of the gain K then shows in the variances at their own size, negative ones among them. Joseph's form
// (I - K H^T) P (I - K H^T)^T + K R K^T, kept exactly symmetric, is positive semi-definite whatever the
// rounding of K, which enters it only to second order.
enum class CovarianceUpdate { kClassic, kJoseph };

// Kalman measurement update over the active states (x[i] != 0 and P(i,i) > 0, in index order): H n x m,
// v m innovations, R m x m. -1 (x and P untouched) when H^T P H + R is singular or n or m is <= 0.
WorkSize filter_work(int n, int m);
int filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m, double* work,
           int* iwork, CovarianceUpdate form = CovarianceUpdate::kClassic);

// Qs = (Qf^-1 + Qb^-1)^-1, xs = Qs (Qf^-1 xf + Qb^-1 xb); -1 (xs, Qs untouched) when an inverse fails.
WorkSize smoother_work(int n);
int smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs,
             double* Qs, double* work, int* iwork);

// Where a user's scratch memory comes from: `doubles` and `ints` give count elements, or null when they cannot
// (n and m name the request in whatever the user reports); `release` frees what they gave.
struct WorkAllocator {
  double* (*doubles)(int64_t count, int n, int m);
  int* (*ints)(int64_t count, int n, int m);
  void (*release)(void* p);
};

// Matrices and scratch from a user's heap functions. A failed request calls Fail with its message and sizes
// ("matrix memory allocation error: n=%d,m=%d\n" for doubles, "integer matrix memory allocation error: ..." for
// ints); Fail may end the process or report and return, and the request then gives null.
template <void* (*Malloc)(size_t), void* (*Calloc)(size_t, size_t), void (*Free)(void*),
          void (*Fail)(const char* format, int n, int m)>
struct HeapMatrices {
  // count elements of `size` bytes (at least one), zeroed when asked.
  static void* take(int64_t count, size_t size, bool zeroed, const char* format, int n, int m) {
    if (count < 1) count = 1;
    void* p = nullptr;
    if (static_cast<uint64_t>(count) <= PTRDIFF_MAX / size) {  // no object can be larger
      p = zeroed ? Calloc(static_cast<size_t>(count), size) : Malloc(static_cast<size_t>(count) * size);
    }
    if (!p) Fail(format, n, m);
    return p;
  }
  static double* doubles(int64_t count, int n, int m) {
    return static_cast<double*>(take(count, sizeof(double), false, kMatrixFailure, n, m));
  }
  static int* ints(int64_t count, int n, int m) {
    return static_cast<int*>(take(count, sizeof(int), false, kIntMatrixFailure, n, m));
  }
  // An n x m matrix (zeroed when asked), the identity, an integer matrix; null without a call of Fail for
  // sizes <= 0.
  static double* matrix(int n, int m, bool zeroed) {
    if (n <= 0 || m <= 0) return nullptr;
    return static_cast<double*>(take(static_cast<int64_t>(n) * m, sizeof(double), zeroed, kMatrixFailure, n, m));
  }
  static double* identity(int n) {
    double* p = matrix(n, n, true);
    for (int i = 0; p && i < n; ++i) p[i + static_cast<int64_t>(i) * n] = 1.0;
    return p;
  }
  static int* int_matrix(int n, int m) { return n > 0 && m > 0 ? ints(static_cast<int64_t>(n) * m, n, m) : nullptr; }

  static constexpr WorkAllocator work = {doubles, ints, Free};

 private:
  static constexpr const char* kMatrixFailure = "matrix memory allocation error: n=%d,m=%d\n";
  static constexpr const char* kIntMatrixFailure = "integer matrix memory allocation error: n=%d,m=%d\n";
};

// The routines above with their scratch from `alloc`; matinv replaces A by its inverse. -1, with the outputs
// untouched, also for null arguments, sizes <= 0 (lsq: m < n) and scratch that cannot be had. matinv asks for
// its index (n, 1 ints) and its work (n, n) by those sizes, the others for their work as (n, m). filter's
// scratch grows with the states it updates, not with n.
int matinv(const WorkAllocator& alloc, double* A, int n);
int solve(const WorkAllocator& alloc, const char* tr, const double* A, const double* Y, int n, int m, double* X);
int lsq(const WorkAllocator& alloc, const double* A, const double* y, int n, int m, double* x, double* Q);
int filter(const WorkAllocator& alloc, double* x, double* P, const double* H, const double* v, const double* R, int n,
           int m, CovarianceUpdate form = CovarianceUpdate::kClassic);
int smoother(const WorkAllocator& alloc, const double* xf, const double* Qf, const double* xb, const double* Qb, int n,
             double* xs, double* Qs);

}  // namespace rtkcore
