#include "rtkcore/matrix.hpp"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace rtkcore {
namespace {

using Index = std::ptrdiff_t;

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
    for (Index i = 0; i < j; ++i) {
      double sum = a[i + j * n];
      for (Index k = 0; k < i; ++k) sum -= a[i + k * n] * a[k + j * n];
      a[i + j * n] = sum;
    }
    double largest = 0.0;
    Index pivot = j;
    for (Index i = j; i < n; ++i) {
      double sum = a[i + j * n];
      for (Index k = 0; k < j; ++k) sum -= a[i + k * n] * a[k + j * n];
      a[i + j * n] = sum;
      const double scaled = scale[i] * std::fabs(sum);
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

// Solves LU x = b in place by forward and back substitution.
void lu_substitute(const double* a, int n, const int* index, double* b) {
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

// Inverse of an n x n matrix with its scratch taken from s and index.
int invert(const double* A, double* Ainv, int n, Scratch& s, int* index) {
  double* lu = s.take(square(n));
  return matinv(A, Ainv, n, lu, s.take(n), index);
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
  for (Index j = 0; j < k; ++j) {
    const double* b = B + j * b_col;
    auto store = [&](Index i, double sum) {
      double& d = D[i + j * n];
      d = beta == 0.0 ? alpha * sum : alpha * sum + beta * d;
    };
    Index i = 0;
    if (a_row == 1) {
      // Four rows at once where A's columns are contiguous; each element still adds its products in x order.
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
        store(i, s0);
        store(i + 1, s1);
        store(i + 2, s2);
        store(i + 3, s3);
      }
    }
    for (; i < n; ++i) {
      double sum = 0.0;
      for (Index x = 0; x < m; ++x) sum += A[i * a_row + x * a_col] * b[x * b_row];
      store(i, sum);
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
  for (Index j = 0; j < n; ++j) {
    double* column = Ainv + j * n;
    for (Index i = 0; i < n; ++i) column[i] = i == j ? 1.0 : 0.0;
    lu_substitute(lu, n, index, column);
  }
  return 0;
}

WorkSize solve_work(int n) { return {2 * square(n) + n, n}; }

int solve(const char* tr, const double* A, const double* Y, int n, int m, double* X, double* work, int* iwork) {
  Scratch s{work};
  double* inverse = s.take(square(n));
  if (invert(A, inverse, n, s, iwork) != 0) return -1;
  matmul(tr[0] == 'N' ? "NN" : "TN", n, m, n, 1.0, inverse, Y, 0.0, X);
  return 0;
}

WorkSize lsq_work(int n) { return {square(n) + 2 * static_cast<int64_t>(n), n}; }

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

WorkSize filter_work(int n, int m) {
  const int64_t nm = static_cast<int64_t>(n) * m;
  return {2 * static_cast<int64_t>(n) + 3 * square(n) + 3 * nm + 2 * square(m) + m, static_cast<int64_t>(n) + m};
}

int filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m, double* work,
           int* iwork) {
  if (n <= 0 || m <= 0) return -1;
  int* active = iwork;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (x[i] != 0.0 && P[i + static_cast<Index>(i) * n] > 0.0) active[k++] = i;
  }
  const Index kk = static_cast<Index>(k) * k, km = static_cast<Index>(k) * m;
  Scratch s{work};
  double *x_ = s.take(k), *xp = s.take(k), *P_ = s.take(kk), *Pp = s.take(kk), *I = s.take(kk);
  double *H_ = s.take(km), *F = s.take(km), *K = s.take(km), *Q = s.take(square(m));
  for (Index i = 0; i < k; ++i) {
    x_[i] = x[active[i]];
    for (Index j = 0; j < k; ++j) P_[i + j * k] = P[active[i] + static_cast<Index>(active[j]) * n];
    for (Index j = 0; j < m; ++j) H_[i + j * k] = H[active[i] + j * n];
  }
  std::memcpy(Q, R, sizeof(double) * square(m));
  matmul("NN", k, m, k, 1.0, P_, H_, 0.0, F);   // F = P H
  matmul("TN", m, m, k, 1.0, H_, F, 1.0, Q);    // Q = H^T P H + R
  if (invert(Q, Q, m, s, active + k) != 0) return -1;
  matmul("NN", k, m, m, 1.0, F, Q, 0.0, K);     // K = P H Q^-1
  std::memcpy(xp, x_, sizeof(double) * k);
  matmul("NN", k, 1, m, 1.0, K, v, 1.0, xp);    // x = x + K v
  for (Index i = 0; i < kk; ++i) I[i] = i % (k + 1) == 0 ? 1.0 : 0.0;
  matmul("NT", k, k, m, -1.0, K, H_, 1.0, I);   // I - K H^T
  matmul("NN", k, k, k, 1.0, I, P_, 0.0, Pp);   // P = (I - K H^T) P
  for (Index i = 0; i < k; ++i) {
    x[active[i]] = xp[i];
    for (Index j = 0; j < k; ++j) P[active[i] + static_cast<Index>(active[j]) * n] = Pp[i + j * k];
  }
  return 0;
}

WorkSize smoother_work(int n) { return {4 * square(n) + 2 * static_cast<int64_t>(n), n}; }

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
  double* lu = index ? alloc.doubles(square(n), n, n) : nullptr;
  double* scale = lu ? alloc.doubles(n, n, 1) : nullptr;
  const int result = scale ? matinv(A, A, n, lu, scale, index) : -1;
  alloc.release(index);
  alloc.release(lu);
  alloc.release(scale);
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
           int m) {
  if (!x || !P || !H || !v || !R || n <= 0 || m <= 0) return -1;
  return with_work(alloc, filter_work(n, m), n, m,
                   [&](double* work, int* iwork) { return filter(x, P, H, v, R, n, m, work, iwork); });
}

int smoother(const WorkAllocator& alloc, const double* xf, const double* Qf, const double* xb, const double* Qb, int n,
             double* xs, double* Qs) {
  if (!xf || !Qf || !xb || !Qb || !xs || !Qs || n <= 0) return -1;
  return with_work(alloc, smoother_work(n), n, n,
                   [&](double* work, int* iwork) { return smoother(xf, Qf, xb, Qb, n, xs, Qs, work, iwork); });
}

}  // namespace rtkcore
