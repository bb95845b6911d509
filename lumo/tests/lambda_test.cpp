// Integer least squares: LAMBDA against a brute-force search over a box, its edge cases, its failures with their
// messages on stderr, the step bound and a sky-sized problem.
#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Vector = std::vector<double>;

// The candidates come back through the inverse of the decorrelating transformation: integers to rounding.
constexpr double kIntegerTolerance = 1e-9;

// Q = L D L^T with a unit lower triangular L of correlations up to `correlation` and conditional variances in
// [0.05, 1]: symmetric positive definite.
Vector random_covariance(int n, std::mt19937& gen, double correlation) {
  std::uniform_real_distribution<double> off(-correlation, correlation), var(0.05, 1.0);
  Vector L(n * n, 0.0), D(n);
  for (int i = 0; i < n; ++i) {
    L[i + i * n] = 1.0;
    for (int j = 0; j < i; ++j) L[i + j * n] = off(gen);
    D[i] = var(gen);
  }
  Vector Q(n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) Q[i + j * n] += L[i + k * n] * D[k] * L[j + k * n];
    }
  }
  return Q;
}

// (z - a)^T Qinv (z - a).
double distance(const Vector& z, const Vector& a, const Vector& Qinv) {
  const int n = static_cast<int>(a.size());
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) s += (z[i] - a[i]) * Qinv[i + j * n] * (z[j] - a[j]);
  }
  return s;
}

struct Candidate {
  Vector z;
  double s;
};

// The m best integer vectors by enumeration of every vector whose distance can be at most `radius`: coordinate
// i of such a vector lies within sqrt(radius Q(i, i)) of a[i].
std::vector<Candidate> brute_force(const Vector& a, const Vector& Q, int m, double radius) {
  const int n = static_cast<int>(a.size());
  Vector Qinv = Q;
  EXPECT_EQ(LUMO_matinv(Qinv.data(), n), 0);
  std::vector<double> low(n), high(n);
  for (int i = 0; i < n; ++i) {
    const double half = std::sqrt(radius * Q[i + i * n]);
    low[i] = std::ceil(a[i] - half);
    high[i] = std::floor(a[i] + half);
  }
  std::vector<Candidate> best;
  Vector z = low;
  for (;;) {
    best.push_back({z, distance(z, a, Qinv)});
    std::sort(best.begin(), best.end(), [](const Candidate& x, const Candidate& y) { return x.s < y.s; });
    if (static_cast<int>(best.size()) > m) best.pop_back();
    int i = 0;
    while (i < n && ++z[i] > high[i]) z[i] = low[i], ++i;
    if (i == n) break;
  }
  return best;
}

TEST(Lambda, BestCandidatesMatchABruteForceSearch) {
  std::mt19937 gen(20240601);
  std::uniform_real_distribution<double> value(-20.0, 20.0);
  for (int n = 1; n <= 6; ++n) {
    for (int m : {2, 3}) {
      for (double correlation : {0.3, 0.9}) {
        const Vector Q = random_covariance(n, gen, correlation);
        Vector a(n);
        for (double& x : a) x = value(gen);
        SCOPED_TRACE("n=" + std::to_string(n) + " m=" + std::to_string(m) + " correlation=" + std::to_string(correlation));
        Vector F(n * m), s(m), Fs(n * m), ss(m);
        ASSERT_EQ(LUMO_lambda(n, m, a.data(), Q.data(), F.data(), s.data()), 0);
        ASSERT_EQ(LUMO_lambda_search(n, m, a.data(), Q.data(), Fs.data(), ss.data()), 0);
        const std::vector<Candidate> truth = brute_force(a, Q, m, s[m - 1] * (1.0 + 1e-9));
        ASSERT_EQ(static_cast<int>(truth.size()), m);
        for (int c = 0; c < m; ++c) {
          for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(F[i + c * n], truth[c].z[i], kIntegerTolerance) << "candidate " << c;
            EXPECT_EQ(Fs[i + c * n], truth[c].z[i]) << "candidate " << c << " without decorrelation";
          }
          EXPECT_NEAR(s[c], truth[c].s, 1e-9 * std::max(1.0, truth[c].s)) << "candidate " << c;
          EXPECT_NEAR(ss[c], truth[c].s, 1e-9 * std::max(1.0, truth[c].s)) << "candidate " << c;
        }
      }
    }
  }
}

TEST(Lambda, OneAmbiguityAndEqualDistances) {
  const struct {
    double a, q;
    double first, second;  // candidates in order
  } cases[] = {
      {2.3, 0.5, 2.0, 3.0},
      {-1.7, 2.0, -2.0, -1.0},
      {0.5, 1.0, 0.0, 1.0},  // equally near: the exchange sort leaves 0 first
  };
  for (const auto& c : cases) {
    double F[2], s[2];
    ASSERT_EQ(LUMO_lambda(1, 2, &c.a, &c.q, F, s), 0) << c.a;
    EXPECT_NEAR(F[0], c.first, kIntegerTolerance) << c.a;
    EXPECT_NEAR(F[1], c.second, kIntegerTolerance) << c.a;
    EXPECT_NEAR(s[0], (c.a - c.first) * (c.a - c.first) / c.q, 1e-12) << c.a;
    EXPECT_NEAR(s[1], (c.a - c.second) * (c.a - c.second) / c.q, 1e-12) << c.a;
  }
}

TEST(Lambda, IdentityCovarianceNeedsNoDecorrelation) {
  constexpr int n = 4;
  Vector Q(n * n, 0.0), Z(n * n, -1.0);
  for (int i = 0; i < n; ++i) Q[i + i * n] = 1.0;
  ASSERT_EQ(LUMO_lambda_reduction(n, Q.data(), Z.data()), 0);
  EXPECT_EQ(Z, Q);
  const double a[n] = {0.2, -3.6, 7.49, 12.51};
  double F[n * 2], s[2];
  ASSERT_EQ(LUMO_lambda(n, 2, a, Q.data(), F, s), 0);
  const double nearest[n] = {0.0, -4.0, 7.0, 13.0};
  for (int i = 0; i < n; ++i) EXPECT_NEAR(F[i], nearest[i], kIntegerTolerance) << i;
}

TEST(Lambda, FailuresReturnMinusOneWithTheirMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::string ld = "lumortklib\\lumolambda : LD factorization error\n";
  const struct {
    const char* name;
    int n, m;
    Vector Q;
    std::string message;
  } cases[] = {
      {"n = 0", 0, 2, {1.0}, ""},
      {"m = 0", 1, 0, {1.0}, ""},
      {"zero pivot in the last row", 2, 2, {1.0, 0.0, 0.0, 0.0}, ld},
      {"negative variance", 2, 2, {-1.0, 0.0, 0.0, 1.0}, ld},
      {"not positive definite", 2, 2, {1.0, 2.0, 2.0, 1.0}, ld},
      {"NaN covariance", 2, 2, {1.0, nan, nan, 1.0}, ld},
      {"infinite variance", 1, 2, {inf}, ld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector a(std::max(c.n, 1), 0.3);
    Vector F(std::max(c.n * c.m, 1)), s(std::max(c.m, 1)), Z(std::max(c.n * c.n, 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(LUMO_lambda(c.n, c.m, a.data(), c.Q.data(), F.data(), s.data()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LUMO_lambda_search(c.n, c.m, a.data(), c.Q.data(), F.data(), s.data()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    if (c.m > 0) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(LUMO_lambda_reduction(c.n, c.Q.data(), Z.data()), -1);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
  }
}

// A search that would need more than 10000 steps stops there: each step of a one-ambiguity search finds one
// candidate, so asking for 10001 of them runs out. What it found is left ordered.
TEST(Lambda, SearchStopsAfter10000Steps) {
  constexpr int kSteps = 10000, m = kSteps + 1;
  const double a = 0.3, q = 1.0;
  Vector F(m, -1.0), s(m, -1.0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LUMO_lambda_search(1, m, &a, &q, F.data(), s.data()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "lumortklib\\lumolambda : search loop count overflow\n");
  EXPECT_EQ(F[0], 0.0);
  EXPECT_EQ(F[1], 1.0);
  EXPECT_TRUE(std::is_sorted(s.begin(), s.begin() + kSteps));
  EXPECT_EQ(s[kSteps], -1.0);  // no candidate there
}

// Double differences of a whole sky on three frequencies with float values near integers. Independent, they come
// back as those integers; correlated through a few shared position-like terms, as a filter makes them, the
// search runs out of its steps in a bounded time.
TEST(Lambda, SkySizedProblems) {
  constexpr int n = 3 * 94, shared = 5;
  const struct {
    const char* name;
    double shared_scale, variance, noise;
    int result;
    std::string message;
  } cases[] = {
      {"independent", 0.0, 1e-4, 0.002, 0, ""},
      {"sharing five terms", 0.05, 1e-4, 0.002, -1, "lumortklib\\lumolambda : search loop count overflow\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 gen(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    Vector A(n * shared);
    for (double& x : A) x = c.shared_scale * normal(gen);
    Vector Q(n * n, 0.0), a(n), truth(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        for (int k = 0; k < shared; ++k) Q[i + j * n] += A[i + k * n] * A[j + k * n];
      }
      Q[i + i * n] += c.variance;
      truth[i] = std::round(40.0 * normal(gen));
      a[i] = truth[i] + c.noise * normal(gen);
    }
    Vector F(n * 2), s(2);
    testing::internal::CaptureStderr();
    ASSERT_EQ(LUMO_lambda(n, 2, a.data(), Q.data(), F.data(), s.data()), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    if (c.result != 0) continue;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(F[i], truth[i], kIntegerTolerance) << i;
    EXPECT_LE(s[0], s[1]);
  }
}

}  // namespace
