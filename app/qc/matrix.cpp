// The toolkit's matrix products, inversions and estimation: the core's routines with work space from the
// toolkit's heap (whose failures go to the error hook and leave the outputs untouched), and the toolkit's own
// symmetric inversion, sparse product, block product and percentiles.
#include "qc_matrix.h"

#include "work_memory.h"

#include "rtkcore/matrix.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using Index = std::ptrdiff_t;

// Non-zero elements of a factor, {row, column, value}, in storage order.
struct Entry {
  int32_t row, col;
  double value;
};
static_assert(sizeof(Entry) == 16, "one entry per 16 bytes");

// The non-zero elements of the rows x cols matrix M into entries; returns how many.
Index nonzero_entries(const double* M, int rows, int cols, Entry* entries) {
  Index count = 0;
  for (Index j = 0; j < cols; ++j) {
    for (Index i = 0; i < rows; ++i) {
      const double v = M[i + j * rows];
      if (v != 0.0) entries[count++] = {static_cast<int32_t>(i), static_cast<int32_t>(j), v};
    }
  }
  return count;
}

// The product of one scanned factor into T (n x k), as matmul_deltzeros's type chooses.
void accumulate(int type, int n, int k, int m, const double* A, const double* B, const Entry* e, Index count,
                double* T) {
  for (Index x = 0; x < count; ++x) {
    const Index r = e[x].row, c = e[x].col;
    const double v = e[x].value;
    switch (type) {
      case 1:  // A(i, x) of A n x m, B m x k
        for (Index j = 0; j < k; ++j) T[r + j * n] += B[c + j * m] * v;
        break;
      case 2:  // B(x, j) of B m x k, A n x m
        for (Index i = 0; i < n; ++i) T[i + c * n] += A[i + r * n] * v;
        break;
      case 3:  // A(x, i) of A m x n, B m x k
        for (Index j = 0; j < k; ++j) T[c + j * n] += B[r + j * m] * v;
        break;
      case 4:  // B(x, j) of B m x k, A m x n
        for (Index i = 0; i < n; ++i) T[i + c * n] += A[r + i * m] * v;
        break;
      case 5:  // B(j, x) of B k x m, A n x m
        for (Index i = 0; i < n; ++i) T[i + r * n] += A[i + c * n] * v;
        break;
    }
  }
}

// The scanned factor of a type and its shape; false for a type that scans none.
bool scanned_factor(int type, int n, int k, int m, const double* A, const double* B, const double** M, int* rows,
                    int* cols) {
  switch (type) {
    case 1: *M = A, *rows = n, *cols = m; return true;
    case 2: *M = B, *rows = m, *cols = k; return true;
    case 3: *M = A, *rows = m, *cols = n; return true;
    case 4: *M = B, *rows = m, *cols = k; return true;
    case 5: *M = B, *rows = k, *cols = m; return true;
    default: return false;
  }
}

int compare_doubles(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a);
  const double y = *static_cast<const double*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

constexpr double kNoStatistic = 999.0;
constexpr double kMedian = 0.5;
constexpr double kPercentile95 = 0.95;

}  // namespace

extern "C" {

void matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
            double* D) {
  rtkcore::matmul(tr, n, k, m, alpha, A, B, beta, D);
}

int matinv(double* A, int n) { return rtkcore::matinv(QcHeap::work, A, n); }

int matinv_sm(double* A, int n) {
  if (!A || n < 1) return -1;
  double* h = QcHeap::matrix(n, 1, true);
  if (!h) return -1;
  auto a = [A, n](Index i, Index j) -> double& { return A[i + j * n]; };
  for (Index t = 0; t < n; ++t) {
    const double p = a(0, 0);
    if (p == 0.0) {
      nv_free(h);
      return -1;
    }
    for (Index i = 1; i < n; ++i) {
      const double q = a(i, 0);
      h[i] = i <= n - 1 - t ? -q / p : q / p;
      for (Index j = 1; j <= i; ++j) a(i - 1, j - 1) = a(i, j) + q * h[j];
    }
    a(n - 1, n - 1) = 1.0 / p;
    for (Index i = 1; i < n; ++i) a(n - 1, i - 1) = h[i];
  }
  for (Index j = 0; j < n; ++j) {
    for (Index i = j + 1; i < n; ++i) a(j, i) = a(i, j);
  }
  nv_free(h);
  return 0;
}

void matmul_deltzeros(int type, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
                      double* D) {
  if (n <= 0 || k <= 0 || !D) return;
  double* T = QcHeap::matrix(n, k, true);
  if (!T) return;
  const double* M = nullptr;
  int rows = 0, cols = 0;
  if (scanned_factor(type, n, k, m, A, B, &M, &rows, &cols) && M && A && B) {
    const int64_t size = rows > 0 && cols > 0 ? static_cast<int64_t>(rows) * cols : 0;
    auto* entries = static_cast<Entry*>(QcHeap::take(size, sizeof(Entry), true, nullptr, 0, 0));
    if (!entries) {
      nv_free(T);
      return;
    }
    accumulate(type, n, k, m, A, B, entries, nonzero_entries(M, rows, cols, entries), T);
    nv_free(entries);
  }
  const Index nk = static_cast<Index>(n) * k;
  for (Index i = 0; i < nk; ++i) {
    if (beta != 0.0) {
      D[i] = alpha * T[i] + beta * D[i];
    } else {
      D[i] = alpha != 1.0 ? alpha * T[i] : T[i];
    }
  }
  nv_free(T);
}

void matmul_matp(int n, int k, int m, const double* A, const double* B, double* D) {
  if (n <= 0 || k <= 0 || !A || !B || !D) return;
  const Index rows = static_cast<Index>(n) + 3;
  for (Index i = 0; i < n; ++i) {
    for (Index j = 0; j < k; ++j) {
      double sum = 0.0;
      for (Index x = 0; x < m; ++x) sum += A[i + x * n] * B[j + x * k];
      D[i + j * rows] = sum;
    }
  }
}

int lsq(const double* A, const double* y, int n, int m, double* x, double* Q) {
  return rtkcore::lsq(QcHeap::work, A, y, n, m, x, Q);
}

int smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs, double* Qs) {
  return rtkcore::smoother(QcHeap::work, xf, Qf, xb, Qb, n, xs, Qs);
}

int filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m) {
  return rtkcore::filter(QcHeap::work, x, P, H, v, R, n, m);
}

int solve(const char* tr, const double* A, const double* Y, int n, int m, double* X) {
  return rtkcore::solve(QcHeap::work, tr, A, Y, n, m, X);
}

void statistic_cal(const double* v, int n, double* p50, double* p95) {
  if (!p50 || !p95) return;
  *p50 = *p95 = kNoStatistic;
  if (n <= 1 || !v) return;
  double* sorted = QcHeap::matrix(n, 1, false);
  if (!sorted) return;
  for (int i = 0; i < n; ++i) sorted[i] = std::fabs(v[i]);
  std::qsort(sorted, static_cast<size_t>(n), sizeof(double), compare_doubles);
  *p50 = sorted[static_cast<Index>(n * kMedian)];
  *p95 = sorted[static_cast<Index>(n * kPercentile95)];
  nv_free(sorted);
}

}  // extern "C"
