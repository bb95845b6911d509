// Integer least-squares estimation of float ambiguities: LD factorisation of their covariance, decorrelation
// by integer Gauss transformations and permutations, a depth-first search of the m best integer vectors and
// the transformation back to the input ambiguities. Matrices are column-major: (i, j) of an n-row matrix is
// at i + j * n.
#include "lumo_rtk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kLoopMax = 10000;                   // steps of one search
constexpr double kPermutationTolerance = 1e-6;
constexpr double kInitialRadius = 1e99;
constexpr const char* kModule = "lumortklib\\lumolambda";  // the module's name in its failure messages

using Index = std::ptrdiff_t;

double nint(double x) { return std::floor(x + 0.5); }
double sgn(double x) { return x <= 0.0 ? -1.0 : 1.0; }

// Working matrices of one call, released with it.
class Matrix {
 public:
  Matrix(int rows, int columns, bool zeroed)
      : data_(zeroed ? LUMO_zeros(rows, columns) : LUMO_mat(rows, columns)) {}
  ~Matrix() { std::free(data_); }
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;
  operator double*() const { return data_; }

 private:
  double* data_;
};

// Q = L^T diag(D) L with L unit lower triangular (L zeroed by the caller). A covariance with a non-finite entry
// fails like one with a non-positive pivot.
int factorize(int n, const double* Q, double* L, double* D) {
  const Index nn = static_cast<Index>(n) * n;
  Matrix A(n, n, false);
  bool finite = true;
  for (Index i = 0; i < nn; ++i) {
    A[i] = Q[i];
    finite = finite && std::isfinite(Q[i]);
  }
  for (Index i = n - 1; finite && i >= 0; --i) {
    D[i] = A[i + i * n];
    if (!(D[i] > 0.0) || !std::isfinite(D[i])) {
      finite = false;
      break;
    }
    const double r = std::sqrt(D[i]);
    for (Index j = 0; j <= i; ++j) L[i + j * n] = A[i + j * n] / r;
    for (Index j = 0; j < i; ++j) {
      for (Index k = 0; k <= j; ++k) A[j + k * n] -= L[i + k * n] * L[i + j * n];
    }
    for (Index j = 0; j <= i; ++j) L[i + j * n] /= L[i + i * n];
  }
  if (finite) return 0;
  std::fprintf(stderr, "%s : LD factorization error\n", kModule);
  return -1;
}

// Integer Gauss transformation of row i > j: makes |L(i, j)| <= 0.5 and carries the step into Z.
void gauss(Index n, double* L, double* Z, Index i, Index j) {
  const double mu = nint(L[i + j * n]);
  if (mu == 0.0) return;
  for (Index k = i; k < n; ++k) L[k + j * n] -= mu * L[k + i * n];
  for (Index k = 0; k < n; ++k) Z[k + j * n] -= mu * Z[k + i * n];
}

// Exchanges the conditional variances of j and j + 1, del being the new D[j + 1].
void permute(Index n, double* L, double* D, Index j, double del, double* Z) {
  const double eta = D[j] / del;
  const double lambda = D[j + 1] * L[j + 1 + j * n] / del;
  D[j] = eta * D[j + 1];
  D[j + 1] = del;
  for (Index k = 0; k < j; ++k) {
    const double a0 = L[j + k * n], a1 = L[j + 1 + k * n];
    L[j + k * n] = -L[j + 1 + j * n] * a0 + a1;
    L[j + 1 + k * n] = eta * a0 + lambda * a1;
  }
  L[j + 1 + j * n] = lambda;
  for (Index k = j + 2; k < n; ++k) std::swap(L[k + j * n], L[k + (j + 1) * n]);
  for (Index k = 0; k < n; ++k) std::swap(Z[k + j * n], Z[k + (j + 1) * n]);
}

// Decorrelation: the sweep restarts from the bottom after every permutation.
void reduce(int n, double* L, double* D, double* Z) {
  Index j = n - 2, k = n - 2;
  while (j >= 0) {
    if (j <= k) {
      for (Index i = j + 1; i < n; ++i) gauss(n, L, Z, i, j);
    }
    const double del = D[j] + L[j + 1 + j * n] * L[j + 1 + j * n] * D[j + 1];
    if (del + kPermutationTolerance < D[j + 1]) {
      permute(n, L, D, j, del, Z);
      k = j;
      j = n - 2;
    } else {
      --j;
    }
  }
}

// The m integer vectors nearest to zs in the metric of L and D (modified LAMBDA search), into zn (n x m) with
// their squared distances s, ordered. -1 when the step limit is reached (the candidates found so far are left
// ordered) or fewer than m candidates exist (a non-finite float vector).
int search(int n, int m, const double* L, const double* D, const double* zs, double* zn, double* s) {
  Matrix S(n, n, true), dist(n, 1, false), zb(n, 1, false), z(n, 1, false), step(n, 1, false);
  Index k = n - 1;
  dist[k] = 0.0;
  zb[k] = zs[k];
  z[k] = nint(zb[k]);
  double y = zb[k] - z[k];
  step[k] = sgn(y);
  double radius = kInitialRadius;
  int found = 0, largest = 0;
  int c = 0;
  for (; c < kLoopMax; ++c) {
    const double newdist = dist[k] + y * y / D[k];
    if (newdist < radius) {
      if (k != 0) {  // down a level
        dist[--k] = newdist;
        for (Index i = 0; i <= k; ++i) S[k + i * n] = S[k + 1 + i * n] + (z[k + 1] - zb[k + 1]) * L[k + 1 + i * n];
        zb[k] = zs[k] + S[k + k * n];
        z[k] = nint(zb[k]);
        y = zb[k] - z[k];
        step[k] = sgn(y);
        continue;
      }
      if (found < m) {  // a candidate
        if (found == 0 || newdist > s[largest]) largest = found;
        for (Index i = 0; i < n; ++i) zn[i + static_cast<Index>(found) * n] = z[i];
        s[found++] = newdist;
      } else {
        if (newdist < s[largest]) {
          for (Index i = 0; i < n; ++i) zn[i + static_cast<Index>(largest) * n] = z[i];
          s[largest] = newdist;
          largest = 0;
          for (int i = 0; i < m; ++i) {
            if (s[largest] < s[i]) largest = i;
          }
        }
        radius = s[largest];
      }
      z[0] += step[0];
      y = zb[0] - z[0];
      step[0] = -step[0] - sgn(step[0]);
    } else {  // up a level, or done at the top
      if (k == n - 1) break;
      ++k;
      z[k] += step[k];
      y = zb[k] - z[k];
      step[k] = -step[k] - sgn(step[k]);
    }
  }
  for (int i = 0; i + 1 < found; ++i) {
    for (int j = i + 1; j < found; ++j) {
      if (s[i] < s[j]) continue;
      std::swap(s[i], s[j]);
      for (Index r = 0; r < n; ++r) std::swap(zn[r + static_cast<Index>(i) * n], zn[r + static_cast<Index>(j) * n]);
    }
  }
  if (c >= kLoopMax) {
    std::fprintf(stderr, "%s : search loop count overflow\n", kModule);
    return -1;
  }
  return found == m ? 0 : -1;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_lambda(int n, int m, const double* a, const double* Q, double* F, double* s) {
  if (n <= 0 || m <= 0 || !a || !Q || !F || !s) return -1;
  Matrix L(n, n, true), D(n, 1, false), Z(n, n, false), z(n, 1, false), E(n, m, false);
  std::fill_n(static_cast<double*>(Z), static_cast<Index>(n) * n, 0.0);
  for (Index i = 0; i < n; ++i) Z[i + i * n] = 1.0;
  int info = factorize(n, Q, L, D);
  if (info == 0) {
    reduce(n, L, D, Z);
    LUMO_matmul("TN", n, 1, n, 1.0, Z, a, 0.0, z);
    info = search(n, m, L, D, z, E, s);
    if (info == 0) info = LUMO_solve("T", Z, E, n, m, F);
  }
  return info;
}

LUMO_EXPORT int LUMO_lambda_reduction(int n, const double* Q, double* Z) {
  if (n <= 0 || !Q || !Z) return -1;
  std::fill_n(Z, static_cast<Index>(n) * n, 0.0);
  for (Index i = 0; i < n; ++i) Z[i + i * n] = 1.0;
  Matrix L(n, n, true), D(n, 1, false);
  if (factorize(n, Q, L, D) != 0) return -1;
  reduce(n, L, D, Z);
  return 0;
}

LUMO_EXPORT int LUMO_lambda_search(int n, int m, const double* a, const double* Q, double* F, double* s) {
  if (n <= 0 || m <= 0 || !a || !Q || !F || !s) return -1;
  Matrix L(n, n, true), D(n, 1, false);
  if (factorize(n, Q, L, D) != 0) return -1;
  return search(n, m, L, D, a, F, s);
}

}  // extern "C"
