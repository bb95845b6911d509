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

// How matmul_deltzeros's type forms its product from the non-zero entries {row, col, value} of the scanned
// factor: each entry adds value times `count` elements of the other factor, from other[base] in steps of
// other_step, to as many elements of T (n x k) from T[base] in steps of t_step; each base is the entry's row or
// column times a scale.
struct Scan {
  bool scans_a;          // A is scanned, else B
  bool a_transposed;     // the scanned or other A is stored m x n (else n x m)
  bool b_transposed;     // B is stored k x m (else m x k)
  bool t_from_row;       // T's base from the entry's row, else its column
  bool t_scaled;         // ... times n
  bool other_from_row;   // the other factor's base from the entry's row, else its column
  bool other_scaled;     // ... times n
};

constexpr int kScanTypes = 5;
constexpr Scan kScans[kScanTypes] = {
    {true, false, false, true, false, false, false},   // 1: A B, entry A(i, x): T(i, j) += B(x, j) a
    {false, false, false, false, true, true, true},    // 2: A B, entry B(x, j): T(i, j) += A(i, x) b
    {true, true, false, false, false, true, false},    // 3: A^T B, entry A(x, i): T(i, j) += B(x, j) a
    {false, true, false, false, true, true, false},    // 4: A^T B, entry B(x, j): T(i, j) += A(x, i) b
    {false, false, true, true, true, false, true},     // 5: A B^T, entry B(j, x): T(i, j) += A(i, x) b
};

void accumulate(const Scan& s, int n, int k, int m, const double* A, const double* B, const Entry* e, Index count,
                double* T) {
  // Scanning A, each entry runs over the k columns of T and B; scanning B, over the n rows of T and A.
  const Index runs = s.scans_a ? k : n;
  const Index t_step = s.scans_a ? n : 1;
  const double* other = s.scans_a ? B : A;
  const Index other_step = s.scans_a ? m : (s.a_transposed ? m : 1);
  for (Index x = 0; x < count; ++x) {
    const Index t_base = (s.t_from_row ? e[x].row : e[x].col) * (s.t_scaled ? Index{n} : 1);
    const Index other_base = (s.other_from_row ? e[x].row : e[x].col) * (s.other_scaled ? Index{n} : 1);
    for (Index f = 0; f < runs; ++f) T[t_base + f * t_step] += other[other_base + f * other_step] * e[x].value;
  }
}

// The scanned factor's storage shape.
void scanned_shape(const Scan& s, int n, int k, int m, int* rows, int* cols) {
  if (s.scans_a) {
    *rows = s.a_transposed ? m : n;
    *cols = s.a_transposed ? n : m;
  } else {
    *rows = s.b_transposed ? k : m;
    *cols = s.b_transposed ? m : k;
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
  if (type >= 1 && type <= kScanTypes && A && B) {
    const Scan& s = kScans[type - 1];
    int rows = 0, cols = 0;
    scanned_shape(s, n, k, m, &rows, &cols);
    const int64_t size = rows > 0 && cols > 0 ? static_cast<int64_t>(rows) * cols : 0;
    // A buffer that cannot be had ends the product without a message.
    auto* entries = static_cast<Entry*>(QcHeap::take(size, sizeof(Entry), true, nullptr, 0, 0));
    if (!entries) {
      nv_free(T);
      return;
    }
    accumulate(s, n, k, m, A, B, entries, nonzero_entries(s.scans_a ? A : B, rows, cols, entries), T);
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
