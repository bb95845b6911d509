#include "rtkcore/matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace rtkcore {
namespace {

using Index = std::ptrdiff_t;

constexpr int kLanes = 4;  // rows or columns whose sums run side by side; each sum keeps its own order

// Row i of column j above the diagonal: a(i, j) less a(i, k) a(k, j) for k < i, in k order. Rows are taken
// four at a time: the terms every row of the four has (k below the first row) run side by side, then each row
// adds those of the rows just finished above it.
void lu_upper(double* a, Index n, Index j) {
  double* column = a + j * n;
  Index i0 = 0;
  for (; i0 + kLanes <= j; i0 += kLanes) {
    double s[kLanes] = {column[i0], column[i0 + 1], column[i0 + 2], column[i0 + 3]};
    for (Index k = 0; k < i0; ++k) {
      const double akj = column[k];
      const double* row = a + i0 + k * n;
      s[0] -= row[0] * akj;
      s[1] -= row[1] * akj;
      s[2] -= row[2] * akj;
      s[3] -= row[3] * akj;
    }
    for (Index r = 0; r < kLanes; ++r) {
      for (Index k = i0; k < i0 + r; ++k) s[r] -= a[i0 + r + k * n] * column[k];
      column[i0 + r] = s[r];
    }
  }
  for (Index i = i0; i < j; ++i) {
    double sum = column[i];
    for (Index k = 0; k < i; ++k) sum -= a[i + k * n] * column[k];
    column[i] = sum;
  }
}

// Rows i >= j of column j: a(i, j) less a(i, k) a(k, j) for k < j, four rows side by side.
void lu_lower(double* a, Index n, Index j) {
  double* column = a + j * n;
  Index i = j;
  for (; i + kLanes <= n; i += kLanes) {
    double s0 = column[i], s1 = column[i + 1], s2 = column[i + 2], s3 = column[i + 3];
    for (Index k = 0; k < j; ++k) {
      const double akj = column[k];
      const double* row = a + i + k * n;
      s0 -= row[0] * akj;
      s1 -= row[1] * akj;
      s2 -= row[2] * akj;
      s3 -= row[3] * akj;
    }
    column[i] = s0;
    column[i + 1] = s1;
    column[i + 2] = s2;
    column[i + 3] = s3;
  }
  for (; i < n; ++i) {
    double sum = column[i];
    for (Index k = 0; k < j; ++k) sum -= a[i + k * n] * column[k];
    column[i] = sum;
  }
}

// LU decomposition in place (Crout, scaled partial pivoting): false when a row is all zero or a pivot is
// exactly zero. In the pivot search a later row with an equal scaled value wins.
bool lu_decompose(double* a, int n, double* scale, int* index) {
  for (Index i = 0; i < n; ++i) {
    double largest = 0.0;
    for (Index j = 0; j < n; ++j) {
      const double magnitude = std::fabs(a[i + j * n]);
      if (magnitude > largest) largest = magnitude;  // a NaN is passed over
    }
    if (largest == 0.0) return false;
    scale[i] = 1.0 / largest;
  }
  for (Index j = 0; j < n; ++j) {
    lu_upper(a, n, j);
    lu_lower(a, n, j);
    double largest = 0.0;
    Index pivot = j;
    for (Index i = j; i < n; ++i) {
      const double scaled = scale[i] * std::fabs(a[i + j * n]);
      if (scaled >= largest) {
        largest = scaled;
        pivot = i;
      }
    }
    if (pivot != j) {
      for (Index k = 0; k < n; ++k) std::swap(a[pivot + k * n], a[j + k * n]);
      scale[pivot] = scale[j];
    }
    index[j] = static_cast<int>(pivot);
    if (a[j + j * n] == 0.0) return false;
    if (j != n - 1) {
      const double inverse = 1.0 / a[j + j * n];
      for (Index i = j + 1; i < n; ++i) a[i + j * n] *= inverse;
    }
  }
  return true;
}

constexpr int kBlock = 8;  // right-hand sides substituted side by side

// Two doubles that the compiler keeps in one register; element-wise arithmetic is that of the doubles.
typedef double Pair __attribute__((vector_size(16)));

Pair load_pair(const double* b) {
  Pair v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

void store_pair(double* b, Pair v) { std::memcpy(b, &v, sizeof v); }

// Eight doubles in four registers: kBlock right-hand sides of one row, or sums of eight matrix elements.
struct Row {
  Pair p0, p1, p2, p3;
  Row() : p0{0.0, 0.0}, p1{0.0, 0.0}, p2{0.0, 0.0}, p3{0.0, 0.0} {}
  explicit Row(const double* b) : p0(load_pair(b)), p1(load_pair(b + 2)), p2(load_pair(b + 4)), p3(load_pair(b + 6)) {}
  void add(const double* a, double b) {  // this += a * b, element by element
    const Pair s = {b, b};
    p0 += load_pair(a) * s;
    p1 += load_pair(a + 2) * s;
    p2 += load_pair(a + 4) * s;
    p3 += load_pair(a + 6) * s;
  }
  void store(double* b) const {
    store_pair(b, p0);
    store_pair(b + 2, p1);
    store_pair(b + 4, p2);
    store_pair(b + 6, p3);
  }
  void subtract(double a, const double* b) {  // this -= a * b, element by element
    const Pair s = {a, a};
    p0 -= s * load_pair(b);
    p1 -= s * load_pair(b + 2);
    p2 -= s * load_pair(b + 4);
    p3 -= s * load_pair(b + 6);
  }
  void divide(double a) {
    const Pair s = {a, a};
    p0 /= s;
    p1 /= s;
    p2 /= s;
    p3 /= s;
  }
};
static_assert(kBlock == 8, "a Row holds eight right-hand sides");

// Solves LU x = b in place by forward and back substitution for kBlock right-hand sides stored interleaved:
// element (j, c) at b[j * kBlock + c]. Each comes out exactly as on its own: the forward sums of a right-hand
// side start at its first non-zero element, and the terms of the rows before it, which another one takes, are
// products with an exact +0 that leave a sum unchanged.
void lu_substitute_block(const double* a, Index n, const int* index, double* b) {
  constexpr int W = kBlock;
  Index from = n;  // the first row where some right-hand side is non-zero
  for (Index i = 0; i < n; ++i) {
    const Index p = index[i];
    Row sum(b + p * W);
    std::memmove(b + p * W, b + i * W, sizeof(double) * W);
    for (Index j = from; j < i; ++j) sum.subtract(a[i + j * n], b + j * W);
    sum.store(b + i * W);
    for (int c = 0; c < W && from == n; ++c) {
      if (b[i * W + c] != 0.0) from = i;
    }
  }
  for (Index i = n - 1; i >= 0; --i) {
    Row sum(b + i * W);
    for (Index j = i + 1; j < n; ++j) sum.subtract(a[i + j * n], b + j * W);
    sum.divide(a[i + i * n]);
    sum.store(b + i * W);
  }
}

// Solves LU x = b in place by forward and back substitution for one right-hand side.
void lu_substitute(const double* a, Index n, const int* index, double* b) {
  Index first = -1;  // first non-zero element of b, where the forward sums start
  for (Index i = 0; i < n; ++i) {
    const Index p = index[i];
    double sum = b[p];
    b[p] = b[i];
    if (first >= 0) {
      for (Index j = first; j < i; ++j) sum -= a[i + j * n] * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (Index i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (Index j = i + 1; j < n; ++j) sum -= a[i + j * n] * b[j];
    b[i] = sum / a[i + i * n];
  }
}

// The inverse from the LU factors, column by column, or kBlock columns at a time through block (n * kBlock
// doubles) when given.
void lu_inverse(const double* lu, Index n, const int* index, double* Ainv, double* block) {
  Index j = 0;
  if (block) {
    for (; j + kBlock <= n; j += kBlock) {
      for (Index r = 0; r < n; ++r) {
        for (int c = 0; c < kBlock; ++c) block[r * kBlock + c] = r == j + c ? 1.0 : 0.0;
      }
      lu_substitute_block(lu, n, index, block);
      for (Index r = 0; r < n; ++r) {
        for (int c = 0; c < kBlock; ++c) Ainv[r + (j + c) * n] = block[r * kBlock + c];
      }
    }
  }
  for (; j < n; ++j) {
    double* column = Ainv + j * n;
    for (Index r = 0; r < n; ++r) column[r] = r == j ? 1.0 : 0.0;
    lu_substitute(lu, n, index, column);
  }
}

int64_t square(int n) { return static_cast<int64_t>(n) * n; }

// Hands out consecutive pieces of a routine's work array.
struct Scratch {
  double* next;
  double* take(int64_t count) {
    double* piece = next;
    next += count;
    return piece;
  }
};

// Scratch of invert beyond its index: the factors, the row scales and the substitution block.
int64_t invert_work(int n) { return square(n) + (1 + kBlock) * static_cast<int64_t>(n); }

// Inverse of an n x n matrix with its scratch taken from s and index.
int invert(const double* A, double* Ainv, int n, Scratch& s, int* index) {
  double* lu = s.take(square(n));
  double* scale = s.take(n);
  double* block = s.take(static_cast<int64_t>(n) * kBlock);
  if (n <= 0) return -1;
  std::memcpy(lu, A, sizeof(double) * square(n));
  if (!lu_decompose(lu, n, scale, index)) return -1;
  lu_inverse(lu, n, index, Ainv, block);
  return 0;
}

// Runs a routine with the scratch it asks for from alloc; -1 when that cannot be had.
template <typename Routine>
int with_work(const WorkAllocator& alloc, WorkSize size, int n, int m, Routine routine) {
  double* work = alloc.doubles(size.doubles, n, m);
  int* iwork = work ? alloc.ints(size.ints, n, m) : nullptr;
  const int result = iwork ? routine(work, iwork) : -1;
  alloc.release(work);
  alloc.release(iwork);
  return result;
}

}  // namespace

void matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
            double* D) {
  if (!tr || !tr[0] || !A || !B || !D) return;
  // op(A)(i, x) = A[i * a_row + x * a_col], op(B)(x, j) = B[x * b_row + j * b_col].
  const Index a_row = tr[0] == 'N' ? 1 : m;
  const Index a_col = tr[0] == 'N' ? n : 1;
  const Index b_row = tr[1] == 'N' ? 1 : k;
  const Index b_col = tr[1] == 'N' ? m : 1;
  auto store = [&](Index i, Index j, double sum) {
    double& d = D[i + j * n];
    d = beta == 0.0 ? alpha * sum : alpha * sum + beta * d;
  };
  Index j = 0;
  if (a_row != 1) {
    // Four columns at once where A's rows are contiguous; each element still adds its products in x order.
    for (; j + kLanes <= k; j += kLanes) {
      const double* b0 = B + j * b_col;
      const double *b1 = b0 + b_col, *b2 = b1 + b_col, *b3 = b2 + b_col;
      for (Index i = 0; i < n; ++i) {
        const double* a = A + i * a_row;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (Index x = 0; x < m; ++x) {
          const double ax = a[x];
          const Index at = x * b_row;
          s0 += ax * b0[at];
          s1 += ax * b1[at];
          s2 += ax * b2[at];
          s3 += ax * b3[at];
        }
        store(i, j, s0);
        store(i, j + 1, s1);
        store(i, j + 2, s2);
        store(i, j + 3, s3);
      }
    }
  }
  for (; j < k; ++j) {
    const double* b = B + j * b_col;
    Index i = 0;
    if (a_row == 1) {
      // Eight, then four rows at once where A's columns are contiguous; each element still adds its products in x
      // order.
      for (; i + 8 <= n; i += 8) {
        Row sums;
        for (Index x = 0; x < m; ++x) sums.add(A + i + x * a_col, b[x * b_row]);
        double s[8];
        sums.store(s);
        for (Index r = 0; r < 8; ++r) store(i + r, j, s[r]);
      }
      for (; i + 4 <= n; i += 4) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (Index x = 0; x < m; ++x) {
          const double* a = A + i + x * a_col;
          const double bx = b[x * b_row];
          s0 += a[0] * bx;
          s1 += a[1] * bx;
          s2 += a[2] * bx;
          s3 += a[3] * bx;
        }
        store(i, j, s0);
        store(i + 1, j, s1);
        store(i + 2, j, s2);
        store(i + 3, j, s3);
      }
    }
    for (; i < n; ++i) {
      double sum = 0.0;
      for (Index x = 0; x < m; ++x) sum += A[i * a_row + x * a_col] * b[x * b_row];
      store(i, j, sum);
    }
  }
}

void matcpy(double* A, const double* B, int n, int m) {
  if (A && B && n > 0 && m > 0) std::memcpy(A, B, sizeof(double) * static_cast<size_t>(n) * static_cast<size_t>(m));
}

int matinv(const double* A, double* Ainv, int n, double* lu, double* scale, int* index) {
  if (n <= 0) return -1;
  std::memcpy(lu, A, sizeof(double) * square(n));
  if (!lu_decompose(lu, n, scale, index)) return -1;
  lu_inverse(lu, n, index, Ainv, nullptr);
  return 0;
}

WorkSize solve_work(int n) { return {square(n) + invert_work(n), n}; }

int solve(const char* tr, const double* A, const double* Y, int n, int m, double* X, double* work, int* iwork) {
  Scratch s{work};
  double* inverse = s.take(square(n));
  if (invert(A, inverse, n, s, iwork) != 0) return -1;
  matmul(tr[0] == 'N' ? "NN" : "TN", n, m, n, 1.0, inverse, Y, 0.0, X);
  return 0;
}

WorkSize lsq_work(int n) { return {n + invert_work(n), n}; }

int lsq(const double* A, const double* y, int n, int m, double* x, double* Q, double* work, int* iwork) {
  if (n <= 0 || m < n) return -1;
  Scratch s{work};
  double* Ay = s.take(n);
  matmul("NN", n, 1, m, 1.0, A, y, 0.0, Ay);
  matmul("NT", n, n, m, 1.0, A, A, 0.0, Q);
  if (invert(Q, Q, n, s, iwork) != 0) return -1;
  matmul("NN", n, 1, n, 1.0, Q, Ay, 0.0, x);
  return 0;
}

namespace {

// The scratch of filter when k of its n states are active.
WorkSize filter_work(int n, int k, int m) {
  const int64_t km = static_cast<int64_t>(k) * m;
  return {2 * static_cast<int64_t>(k) + 3 * square(k) + 5 * km + square(m) + invert_work(m),
          static_cast<int64_t>(n) + 2 * static_cast<int64_t>(m) + k + 2 + 2 * km};
}

}  // namespace

WorkSize filter_work(int n, int m) { return filter_work(n, n, m); }

namespace {

// Where the non-zero entries of a k x m matrix lie: per column their rows and per row their columns, each in
// ascending order. The products below add only those terms; a sum of finite terms does not change by leaving
// out zero ones, so every element comes out as the dense product gives it.
struct NonZeros {
  int *col_start, *col_rows, *row_start, *row_cols;

  NonZeros(const double* A, Index k, Index m, int* iwork)
      : col_start(iwork), col_rows(col_start + m + 1), row_start(col_rows + k * m), row_cols(row_start + k + 1) {
    int count = 0;
    for (Index c = 0; c < m; ++c) {
      col_start[c] = count;
      for (Index r = 0; r < k; ++r) {
        if (A[r + c * k] != 0.0) col_rows[count++] = static_cast<int>(r);
      }
    }
    col_start[m] = count;
    count = 0;
    for (Index r = 0; r < k; ++r) {
      row_start[r] = count;
      for (Index c = 0; c < m; ++c) {
        if (A[r + c * k] != 0.0) row_cols[count++] = static_cast<int>(c);
      }
    }
    row_start[k] = count;
  }
};

// out (k x m) = A (k x k) H (k x m), over the non-zero entries of H.
void times_design(const double* A, const double* H, const NonZeros& h, Index k, Index m, double* out) {
  for (Index c = 0; c < m; ++c) {
    double* o = out + c * k;
    for (Index i = 0; i < k; ++i) o[i] = 0.0;
    for (int t = h.col_start[c]; t < h.col_start[c + 1]; ++t) {
      const Index r = h.col_rows[t];
      const double hr = H[r + c * k];
      const double* a = A + r * k;
      for (Index i = 0; i < k; ++i) o[i] += a[i] * hr;
    }
  }
}

// Joseph's form (I - K H^T) P (I - K H^T)^T + K R K^T into Pp, evaluated as AP + (K R - AP H) K^T with
// AP = P - K F^T (F = P H), so that it costs products of k x k by k x m rather than of k x k by k x k; then made
// exactly symmetric. G and W are k x m scratch.
void joseph_update(const double* P, const double* F, const double* K, const double* H, const NonZeros& h,
                   const double* R, Index k, Index m, double* Pp, double* G, double* W) {
  std::memcpy(Pp, P, sizeof(double) * k * k);
  matmul("NT", static_cast<int>(k), static_cast<int>(k), static_cast<int>(m), -1.0, K, F, 1.0, Pp);  // AP
  times_design(Pp, H, h, k, m, G);  // G = AP H
  matmul("NN", static_cast<int>(k), static_cast<int>(m), static_cast<int>(m), 1.0, K, R, 0.0, W);  // K R
  for (Index i = 0; i < k * m; ++i) W[i] -= G[i];
  matmul("NT", static_cast<int>(k), static_cast<int>(k), static_cast<int>(m), 1.0, W, K, 1.0, Pp);
  for (Index j = 0; j < k; ++j) {
    for (Index i = j + 1; i < k; ++i) Pp[i + j * k] = Pp[j + i * k] = (Pp[i + j * k] + Pp[j + i * k]) / 2.0;
  }
}

}  // namespace

int filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m, double* work,
           int* iwork, CovarianceUpdate form) {
  if (n <= 0 || m <= 0) return -1;
  int* active = iwork;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (x[i] != 0.0 && P[i + static_cast<Index>(i) * n] > 0.0) active[k++] = i;
  }
  const Index kk = static_cast<Index>(k) * k, km = static_cast<Index>(k) * m;
  Scratch s{work};
  double *x_ = s.take(k), *xp = s.take(k), *P_ = s.take(kk), *Pp = s.take(kk), *I = s.take(kk);
  double *H_ = s.take(km), *F = s.take(km), *K = s.take(km), *G = s.take(km), *W = s.take(km);
  double* Q = s.take(square(m));
  for (Index i = 0; i < k; ++i) {
    x_[i] = x[active[i]];
    for (Index j = 0; j < k; ++j) P_[i + j * k] = P[active[i] + static_cast<Index>(active[j]) * n];
    for (Index j = 0; j < m; ++j) H_[i + j * k] = H[active[i] + j * n];
  }
  int* index = active + n;
  const NonZeros h(H_, k, m, index + m);
  times_design(P_, H_, h, k, m, F);  // F = P H
  std::memcpy(Q, R, sizeof(double) * square(m));
  for (Index b = 0; b < m; ++b) {  // Q = H^T P H + R
    const double* f = F + b * k;
    for (Index a = 0; a < m; ++a) {
      double sum = 0.0;
      for (int t = h.col_start[a]; t < h.col_start[a + 1]; ++t) sum += H_[h.col_rows[t] + a * k] * f[h.col_rows[t]];
      Q[a + b * m] += sum;
    }
  }
  if (invert(Q, Q, m, s, index) != 0) return -1;
  matmul("NN", k, m, m, 1.0, F, Q, 0.0, K);     // K = P H Q^-1
  std::memcpy(xp, x_, sizeof(double) * k);
  matmul("NN", k, 1, m, 1.0, K, v, 1.0, xp);    // x = x + K v
  if (form == CovarianceUpdate::kJoseph) {
    joseph_update(P_, F, K, H_, h, R, k, m, Pp, G, W);
  } else {
    for (Index j = 0; j < k; ++j) {  // I - K H^T
      for (Index i = 0; i < k; ++i) {
        double sum = 0.0;
        for (int t = h.row_start[j]; t < h.row_start[j + 1]; ++t) {
          sum += K[i + h.row_cols[t] * k] * H_[j + h.row_cols[t] * k];
        }
        I[i + j * k] = (i == j ? 1.0 : 0.0) - sum;
      }
    }
    matmul("NN", k, k, k, 1.0, I, P_, 0.0, Pp);   // P = (I - K H^T) P
  }
  for (Index i = 0; i < k; ++i) {
    x[active[i]] = xp[i];
    for (Index j = 0; j < k; ++j) P[active[i] + static_cast<Index>(active[j]) * n] = Pp[i + j * k];
  }
  return 0;
}

WorkSize smoother_work(int n) { return {3 * square(n) + n + invert_work(n), n}; }

int smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs,
             double* Qs, double* work, int* iwork) {
  const int64_t nn = square(n);
  Scratch s{work};
  double *invQf = s.take(nn), *invQb = s.take(nn), *sum = s.take(nn), *xx = s.take(n);
  // The three inversions share one piece of scratch.
  const Scratch shared = s;
  auto inverse = [&](const double* A, double* Ainv) {
    Scratch t = shared;
    return invert(A, Ainv, n, t, iwork) == 0;
  };
  if (!inverse(Qf, invQf) || !inverse(Qb, invQb)) return -1;
  for (int64_t i = 0; i < nn; ++i) sum[i] = invQf[i] + invQb[i];
  if (!inverse(sum, sum)) return -1;
  matmul("NN", n, 1, n, 1.0, invQf, xf, 0.0, xx);
  matmul("NN", n, 1, n, 1.0, invQb, xb, 1.0, xx);
  std::memcpy(Qs, sum, sizeof(double) * nn);
  matmul("NN", n, 1, n, 1.0, Qs, xx, 0.0, xs);
  return 0;
}

int matinv(const WorkAllocator& alloc, double* A, int n) {
  if (!A || n <= 0) return -1;
  int* index = alloc.ints(n, n, 1);
  double* work = index ? alloc.doubles(invert_work(n), n, n) : nullptr;
  Scratch s{work};
  const int result = work ? invert(A, A, n, s, index) : -1;
  alloc.release(index);
  alloc.release(work);
  return result;
}

int solve(const WorkAllocator& alloc, const char* tr, const double* A, const double* Y, int n, int m, double* X) {
  if (!tr || !A || !Y || !X || n <= 0 || m <= 0) return -1;
  return with_work(alloc, solve_work(n), n, m,
                   [&](double* work, int* iwork) { return solve(tr, A, Y, n, m, X, work, iwork); });
}

int lsq(const WorkAllocator& alloc, const double* A, const double* y, int n, int m, double* x, double* Q) {
  if (!A || !y || !x || !Q || n <= 0 || m < n) return -1;
  return with_work(alloc, lsq_work(n), n, m,
                   [&](double* work, int* iwork) { return lsq(A, y, n, m, x, Q, work, iwork); });
}

int filter(const WorkAllocator& alloc, double* x, double* P, const double* H, const double* v, const double* R, int n,
           int m, CovarianceUpdate form) {
  if (!x || !P || !H || !v || !R || n <= 0 || m <= 0) return -1;
  int active = 0;
  for (int i = 0; i < n; ++i) active += x[i] != 0.0 && P[i + static_cast<Index>(i) * n] > 0.0;
  return with_work(alloc, filter_work(n, active, m), n, m,
                   [&](double* work, int* iwork) { return filter(x, P, H, v, R, n, m, work, iwork, form); });
}

int smoother(const WorkAllocator& alloc, const double* xf, const double* Qf, const double* xb, const double* Qb, int n,
             double* xs, double* Qs) {
  if (!xf || !Qf || !xb || !Qb || !xs || !Qs || n <= 0) return -1;
  return with_work(alloc, smoother_work(n), n, n,
                   [&](double* work, int* iwork) { return smoother(xf, Qf, xb, Qb, n, xs, Qs, work, iwork); });
}

}  // namespace rtkcore
