// Matrices and estimation: products in every transposition, inversion and its singular cases, least
// squares, the Kalman update over active states (and the filters' update in Joseph's form), the smoother, the
// solver and the chi-square table.
#include "../lumortklib/filter_states.hpp"
#include "lumo_rtk_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A = [1 2 3; 4 5 6], B = [7 8; 9 10; 11 12], column-major, and their transposes.
const double kA[6] = {1, 4, 2, 5, 3, 6};
const double kAt[6] = {1, 2, 3, 4, 5, 6};
const double kB[6] = {7, 9, 11, 8, 10, 12};
const double kBt[6] = {7, 8, 9, 10, 11, 12};
const double kAB[4] = {58, 139, 64, 154};

TEST(RtkMatrix, ProductInEveryTransposition) {
  const struct {
    const char* tr;
    const double* A;
    const double* B;
  } cases[] = {{"NN", kA, kB}, {"TN", kAt, kB}, {"NT", kA, kBt}, {"TT", kAt, kBt}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& c : cases) {
    double D[4] = {nan, nan, nan, nan};  // beta 0: never read
    LUMO_matmul(c.tr, 2, 2, 3, 1.0, c.A, c.B, 0.0, D);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(D[i], kAB[i]) << c.tr << " " << i;
    LUMO_matmul(c.tr, 2, 2, 3, -2.0, c.A, c.B, 3.0, D);  // -2 AB + 3 AB
    for (int i = 0; i < 4; ++i) EXPECT_EQ(D[i], kAB[i]) << c.tr << " " << i;
  }
}

// Sizes that take every blocked path: each element is still its products summed in index order.
TEST(RtkMatrix, LargerProductsSumEachElementInOrder) {
  constexpr int n = 13, k = 11, m = 7;
  std::vector<double> A(n * m), B(m * k);
  for (size_t i = 0; i < A.size(); ++i) A[i] = std::sin(1.0 + 0.37 * static_cast<double>(i));
  for (size_t i = 0; i < B.size(); ++i) B[i] = std::cos(2.0 + 0.53 * static_cast<double>(i));
  std::vector<double> At(A.size()), Bt(B.size());
  for (int i = 0; i < n; ++i) {
    for (int x = 0; x < m; ++x) At[x + i * m] = A[i + x * n];
  }
  for (int x = 0; x < m; ++x) {
    for (int j = 0; j < k; ++j) Bt[j + x * k] = B[x + j * m];
  }
  for (const char* tr : {"NN", "TN", "NT", "TT"}) {
    const double* a = tr[0] == 'N' ? A.data() : At.data();
    const double* b = tr[1] == 'N' ? B.data() : Bt.data();
    std::vector<double> D(n * k, 1.0);
    LUMO_matmul(tr, n, k, m, 2.0, a, b, 0.5, D.data());
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < k; ++j) {
        double sum = 0.0;
        for (int x = 0; x < m; ++x) sum += A[i + x * n] * B[x + j * m];
        EXPECT_EQ(D[i + j * n], 2.0 * sum + 0.5) << tr << " " << i << " " << j;
      }
    }
  }
}

TEST(RtkMatrix, InverseOfLargerMatrices) {
  for (int n : {8, 19}) {
    std::vector<double> A(n * n);
    for (int i = 0; i < n * n; ++i) A[i] = std::sin(0.7 * i) + (i % (n + 1) == 0 ? n : 0.0);
    std::vector<double> inverse = A;
    ASSERT_EQ(LUMO_matinv(inverse.data(), n), 0);
    std::vector<double> I(n * n);
    LUMO_matmul("NN", n, n, n, 1.0, A.data(), inverse.data(), 0.0, I.data());
    for (int i = 0; i < n * n; ++i) EXPECT_NEAR(I[i], i % (n + 1) == 0 ? 1.0 : 0.0, 1e-13) << n << " " << i;
  }
}

TEST(RtkMatrix, InverseAndItsSingularCases) {
  double A[9] = {4, 3, 2, 7, 6, 5, 2, 1, 3};
  const std::vector<double> original(A, A + 9);
  ASSERT_EQ(LUMO_matinv(A, 3), 0);
  double I[9];
  LUMO_matmul("NN", 3, 3, 3, 1.0, original.data(), A, 0.0, I);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(I[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12) << i;

  const struct {
    const char* name;
    std::vector<double> matrix;
  } singular[] = {
      {"zero row", {1, 0, 2, 3, 0, 4, 5, 0, 7}},
      {"zero column", {1, 2, 3, 0, 0, 0, 4, 5, 7}},
      {"rank one: exactly zero pivot", {1, 2, 2, 4}},
      {"two equal rows", {1, 1, 5, 2, 2, 6, 3, 3, 8}},
  };
  for (const auto& c : singular) {
    std::vector<double> m = c.matrix;
    const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(m.size()))));
    EXPECT_EQ(LUMO_matinv(m.data(), n), -1) << c.name;
    EXPECT_EQ(m, c.matrix) << c.name;
  }
  double one = 2.0;
  EXPECT_EQ(LUMO_matinv(&one, 0), -1);
  EXPECT_EQ(LUMO_matinv(nullptr, 1), -1);
  EXPECT_EQ(LUMO_matinv(&one, 1), 0);
  EXPECT_EQ(one, 0.5);
}

TEST(RtkMatrix, LeastSquaresRecoversAnExactSolution) {
  // Eight parameters, forty measurements generated from a known solution.
  constexpr int n = 8, m = 40;
  double x_true[n];
  for (int i = 0; i < n; ++i) x_true[i] = 1.5 * i - 4.0;
  std::vector<double> A(n * m), y(m, 0.0);
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      A[i + j * n] = std::sin(0.7 * j + 1.3 * i) + (i == j % n ? 2.0 : 0.0);
      y[j] += A[i + j * n] * x_true[i];
    }
  }
  double x[n], Q[n * n];
  ASSERT_EQ(LUMO_lsq(A.data(), y.data(), n, m, x, Q), 0);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], x_true[i], 1e-9) << i;
  double N[n * n], I[n * n];
  LUMO_matmul("NT", n, n, m, 1.0, A.data(), A.data(), 0.0, N);
  LUMO_matmul("NN", n, n, n, 1.0, N, Q, 0.0, I);
  for (int i = 0; i < n * n; ++i) EXPECT_NEAR(I[i], i % (n + 1) == 0 ? 1.0 : 0.0, 1e-9) << i;

  double untouched[n] = {7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(LUMO_lsq(A.data(), y.data(), n, n - 1, untouched, Q), -1);  // fewer measurements than parameters
  std::vector<double> twins = A;
  for (int j = 0; j < m; ++j) twins[1 + j * n] = twins[0 + j * n];  // two parameters that cannot be told apart
  EXPECT_EQ(LUMO_lsq(twins.data(), y.data(), n, m, untouched, Q), -1);
  for (double v : untouched) EXPECT_EQ(v, 7.0);
}

TEST(RtkMatrix, FilterUpdatesOnlyTheActiveStates) {
  // One measurement of x0 + x1 + x2 with innovation 0.5 and variance 1. State 1 is inactive, either because
  // its value is 0 or because its variance is not positive; states 0 and 2 (variances 4 and 1) are updated:
  // K = (4, 1) / 6, x += K 0.5, P = (I - K H^T) P.
  const struct {
    double x1, p11;
  } inactive[] = {{0.0, 9.0}, {5.0, 0.0}, {5.0, -1.0}};
  for (const auto& c : inactive) {
    double x[3] = {1.0, c.x1, 2.0};
    double P[9] = {4, 0.3, 0, 0.3, c.p11, 0.2, 0, 0.2, 1};
    const double H[3] = {1, 1, 1}, v[1] = {0.5}, R[1] = {1.0};
    ASSERT_EQ(LUMO_filter(x, P, H, v, R, 3, 1), 0);
    EXPECT_NEAR(x[0], 1.0 + 1.0 / 3.0, 1e-15);
    EXPECT_EQ(x[1], c.x1);
    EXPECT_NEAR(x[2], 2.0 + 1.0 / 12.0, 1e-15);
    const double want[9] = {4.0 / 3.0, 0.3, -2.0 / 3.0, 0.3, c.p11, 0.2, -2.0 / 3.0, 0.2, 5.0 / 6.0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(P[i], want[i], 1e-15) << c.x1 << " " << c.p11 << " " << i;
  }
  // An innovation covariance of 0 cannot be inverted: nothing changes.
  double x[2] = {1.0, 2.0}, P[4] = {1, 0, 0, 1};
  const double H[2] = {1, 0}, v[1] = {1.0}, R[1] = {-1.0};
  EXPECT_EQ(LUMO_filter(x, P, H, v, R, 2, 1), -1);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(P[0], 1.0);
}

// The filters' update forms the covariance as (I - K H^T) P (I - K H^T)^T + K R K^T: the classic form's result
// where that is exact, and a variance that the classic form rounds away where the state is far less certain
// than its measurement (1e6 m against 1 mm: P R / (P + R) is R to 1e-18, the classic form leaves 0).
TEST(RtkMatrix, FilterUpdateInJosephsForm) {
  double x[3] = {1.0, 5.0, 2.0}, xc[3] = {1.0, 5.0, 2.0};
  double P[9] = {4, 0.3, 0, 0.3, 9, 0.2, 0, 0.2, 1};
  double Pc[9];
  std::copy(P, P + 9, Pc);
  const double H[3] = {1, 1, 1}, v[1] = {0.5}, R[1] = {1.0};
  ASSERT_EQ(lumo::engine::kalman_update(x, P, H, v, R, 3, 1), 0);
  ASSERT_EQ(LUMO_filter(xc, Pc, H, v, R, 3, 1), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(x[i], xc[i]) << i;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(P[i], Pc[i], 1e-15) << i;

  double far[1] = {5.0}, far_classic[1] = {5.0}, var[1] = {1e12}, var_classic[1] = {1e12};
  const double h[1] = {1.0}, innovation[1] = {1.0}, mm[1] = {1e-6};
  ASSERT_EQ(lumo::engine::kalman_update(far, var, h, innovation, mm, 1, 1), 0);
  ASSERT_EQ(LUMO_filter(far_classic, var_classic, h, innovation, mm, 1, 1), 0);
  EXPECT_EQ(far[0], far_classic[0]);
  EXPECT_EQ(var_classic[0], 0.0);
  EXPECT_NEAR(var[0], 1e-6, 1e-15);
}

TEST(RtkMatrix, SmootherAndSolver) {
  const double xf[2] = {1.0, 10.0}, Qf[4] = {4, 0, 0, 1}, xb[2] = {3.0, 20.0}, Qb[4] = {4, 0, 0, 3};
  double xs[2], Qs[4];
  ASSERT_EQ(LUMO_smoother(xf, Qf, xb, Qb, 2, xs, Qs), 0);
  EXPECT_DOUBLE_EQ(xs[0], 2.0);
  EXPECT_DOUBLE_EQ(xs[1], 12.5);
  EXPECT_DOUBLE_EQ(Qs[0], 2.0);
  EXPECT_DOUBLE_EQ(Qs[3], 0.75);
  const double zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(LUMO_smoother(xf, zero, xb, Qb, 2, xs, Qs), -1);
  EXPECT_DOUBLE_EQ(xs[0], 2.0);

  const double A[4] = {2, 0, 1, 4};  // [2 1; 0 4]
  const double Y[2] = {4, 8};
  double X[2];
  ASSERT_EQ(LUMO_solve("N", A, Y, 2, 1, X), 0);  // 2 a + b = 4, 4 b = 8
  EXPECT_DOUBLE_EQ(X[0], 1.0);
  EXPECT_DOUBLE_EQ(X[1], 2.0);
  ASSERT_EQ(LUMO_solve("T", A, Y, 2, 1, X), 0);  // 2 a = 4, a + 4 b = 8
  EXPECT_DOUBLE_EQ(X[0], 2.0);
  EXPECT_DOUBLE_EQ(X[1], 1.5);
  EXPECT_EQ(LUMO_solve("N", zero, Y, 2, 1, X), -1);
  EXPECT_DOUBLE_EQ(X[0], 2.0);
}

TEST(RtkMatrix, AllocationByShape) {
  EXPECT_EQ(LUMO_mat(0, 5), nullptr);
  EXPECT_EQ(LUMO_mat(3, -1), nullptr);
  EXPECT_EQ(LUMO_zeros(-1, 1), nullptr);
  EXPECT_EQ(LUMO_eye(0), nullptr);
  EXPECT_EQ(LUMO_imat(0, 0), nullptr);
  std::unique_ptr<double, decltype(&std::free)> z(LUMO_zeros(3, 4), &std::free);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(z.get()[i], 0.0);
  std::unique_ptr<double, decltype(&std::free)> eye(LUMO_eye(3), &std::free);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(eye.get()[i], i % 4 == 0 ? 1.0 : 0.0);
  std::unique_ptr<double, decltype(&std::free)> copy(LUMO_mat(2, 3), &std::free);
  LUMO_matcpy(copy.get(), kA, 2, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.get()[i], kA[i]);
  std::free(LUMO_imat(2, 2));
}

TEST(RtkMatrixDeathTest, AllocationFailureEndsTheProcess) {
  EXPECT_EXIT(LUMO_mat(INT_MAX, INT_MAX), testing::ExitedWithCode(247),
              "matrix memory allocation error: n=2147483647,m=2147483647");
  EXPECT_EXIT(LUMO_imat(INT_MAX, INT_MAX), testing::ExitedWithCode(247),
              "integer matrix memory allocation error: n=2147483647,m=2147483647");
}

TEST(RtkMatrix, ChiSquareTable) {
  const double first[10] = {10.8, 13.8, 16.3, 18.5, 20.5, 22.5, 24.3, 26.1, 27.9, 29.6};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(LUMO_chisqr[i], first[i]) << i;
  EXPECT_EQ(LUMO_chisqr[LUMO_CHISQR_COUNT - 1], 149.0);
  for (int i = 1; i < LUMO_CHISQR_COUNT; ++i) EXPECT_GT(LUMO_chisqr[i], LUMO_chisqr[i - 1]) << i;
}

}  // namespace
