// Dense matrices and estimation. Matrices are column-major doubles: element (i, j) of a matrix with n rows
// is at index i + j * n.
//
// Nothing here allocates: a routine that needs scratch memory takes `work` (doubles) and `iwork` (ints) of
// at least the sizes its *_work() function gives, so the caller decides what a failed allocation means.
#pragma once

#include <cstdint>

namespace rtkcore {

struct WorkSize {
  int64_t doubles;
  int64_t ints;
};

// D (n x k) = alpha * op(A) * op(B) + beta * D; tr[0] 'N' takes A as stored n x m, anything else the
// transpose of an A stored m x n; tr[1] likewise for B (m x k, or k x m transposed). With beta 0 D is
// written without being read. Each element sums its m products in index order.
void matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
            double* D);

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

// Kalman measurement update over the active states (x[i] != 0 and P(i,i) > 0, in index order): H n x m,
// v m innovations, R m x m. -1 (x and P untouched) when H^T P H + R is singular or n or m is <= 0.
WorkSize filter_work(int n, int m);
int filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m, double* work,
           int* iwork);

// Qs = (Qf^-1 + Qb^-1)^-1, xs = Qs (Qf^-1 xf + Qb^-1 xb); -1 (xs, Qs untouched) when an inverse fails.
WorkSize smoother_work(int n);
int smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs,
             double* Qs, double* work, int* iwork);

}  // namespace rtkcore
