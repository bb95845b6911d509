// The toolkit's own matrix routines, and allocation failures reported through the error hook instead of ending
// the process.
#include "qc_matrix.h"
#include "qc_memory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> g_reports;
void record_report(const char* message) { g_reports.emplace_back(message); }

// The hook for one test's duration.
class QcErrorHook : public testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    add_fatal(record_report);
  }
  void TearDown() override { add_fatal(nullptr); }
};

// A column-major matrix with a few exact zeros and one negative zero.
std::vector<double> sample(int rows, int cols, double seed) {
  std::vector<double> m(static_cast<size_t>(rows) * cols);
  for (size_t i = 0; i < m.size(); ++i) m[i] = i % 3 == 1 ? 0.0 : std::sin(seed + 1.7 * i) * 10.0;
  if (m.size() > 2) m[2] = -0.0;
  return m;
}

TEST(QcMatrix, SymmetricInverseFromTheLowerTriangle) {
  const struct {
    int n;
    std::vector<double> a, inverse;
    int result;
  } cases[] = {
      {2, {4, 2, 2, 3}, {0.375, -0.25, -0.25, 0.5}, 0},
      {2, {4, 2, 99, 3}, {0.375, -0.25, -0.25, 0.5}, 0},  // the upper triangle is not read
      {1, {8}, {0.125}, 0},
      {3, {2, -1, 0, -1, 2, -1, 0, -1, 2}, {0.75, 0.5, 0.25, 0.5, 1.0, 0.5, 0.25, 0.5, 0.75}, 0},
      {2, {0, 1, 1, 0}, {}, -1},  // zero leading element, no pivoting
      {0, {}, {}, -1},
  };
  for (const auto& c : cases) {
    std::vector<double> a = c.a;
    ASSERT_EQ(matinv_sm(a.data(), c.n), c.result) << c.n;
    for (size_t i = 0; i < c.inverse.size(); ++i) EXPECT_NEAR(a[i], c.inverse[i], 1e-15) << c.n << " " << i;
  }
  double nan_pivot[1] = {kNaN};
  EXPECT_EQ(matinv_sm(nan_pivot, 1), 0);  // NaN is not zero
}

TEST(QcMatrix, SparseProductEqualsTheDenseOne) {
  const int n = 5, k = 4, m = 6;
  const struct {
    int type;
    const char* tr;
    int a_rows, a_cols, b_rows, b_cols;
  } cases[] = {
      {1, "NN", n, m, m, k}, {2, "NN", n, m, m, k}, {3, "TN", m, n, m, k}, {4, "TN", m, n, m, k}, {5, "NT", n, m, k, m},
  };
  for (const auto& c : cases) {
    const std::vector<double> A = sample(c.a_rows, c.a_cols, 0.3), B = sample(c.b_rows, c.b_cols, 1.1);
    for (const double beta : {0.0, 0.5}) {
      std::vector<double> dense = sample(n, k, 2.0), sparse = dense;
      matmul(c.tr, n, k, m, 1.5, A.data(), B.data(), beta, dense.data());
      matmul_deltzeros(c.type, n, k, m, 1.5, A.data(), B.data(), beta, sparse.data());
      for (int i = 0; i < n * k; ++i) EXPECT_NEAR(sparse[i], dense[i], 1e-12) << c.type << " " << beta << " " << i;
    }
  }
}

TEST(QcMatrix, SparseProductWithoutAProduct) {
  const std::vector<double> A = sample(2, 2, 0.5), B = sample(2, 2, 0.7);
  for (const int type : {0, 6}) {
    std::vector<double> D = {1, 2, 3, 4};
    matmul_deltzeros(type, 2, 2, 2, 3.0, A.data(), B.data(), 0.5, D.data());
    EXPECT_EQ(D, (std::vector<double>{0.5, 1, 1.5, 2})) << type;
    matmul_deltzeros(type, 2, 2, 2, 3.0, A.data(), B.data(), 0.0, D.data());
    EXPECT_EQ(D, (std::vector<double>{0, 0, 0, 0})) << type;
  }
  // beta 0 and alpha 1: D is written without being read.
  std::vector<double> D(4, kNaN), expected(4, kNaN);
  matmul_deltzeros(1, 2, 2, 2, 1.0, A.data(), B.data(), 0.0, D.data());
  matmul("NN", 2, 2, 2, 1.0, A.data(), B.data(), 0.0, expected.data());
  EXPECT_EQ(D, expected);
  std::vector<double> untouched = {7, 7};
  matmul_deltzeros(1, 0, 2, 2, 1.0, A.data(), B.data(), 0.0, untouched.data());
  EXPECT_EQ(untouched, (std::vector<double>{7, 7}));
}

TEST(QcMatrix, BlockProductIntoTheTopRows) {
  const double A[4] = {1, 2, 3, 4};    // 2 x 2: rows (1, 3), (2, 4)
  const double B[4] = {5, 6, 7, 8};    // 2 x 2: rows (5, 7), (6, 8)
  std::vector<double> D(10, -1.0);     // 5 rows: n + 3
  matmul_matp(2, 2, 2, A, B, D.data());
  EXPECT_EQ(D, (std::vector<double>{26, 38, -1, -1, -1, 30, 44, -1, -1, -1}));
  matmul_matp(2, 2, 0, A, B, D.data());
  EXPECT_EQ(D, (std::vector<double>{0, 0, -1, -1, -1, 0, 0, -1, -1, -1}));
  matmul_matp(0, 2, 2, A, B, D.data());
  EXPECT_EQ(D[0], 0.0);
}

TEST(QcMatrix, MedianAndPercentileOfMagnitudes) {
  const struct {
    std::vector<double> v;
    double p50, p95;
  } cases[] = {
      {{-3, 1, 2, -10}, 3, 10},
      {{5}, 999, 999},
      {{}, 999, 999},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -20}, 11, 20},
  };
  for (const auto& c : cases) {
    double p50 = 0.0, p95 = 0.0;
    statistic_cal(c.v.data(), static_cast<int>(c.v.size()), &p50, &p95);
    EXPECT_EQ(p50, c.p50) << c.v.size();
    EXPECT_EQ(p95, c.p95) << c.v.size();
  }
  const std::vector<double> v = {-3, 1, 2, -10};
  double p50 = 0.0, p95 = 0.0;
  statistic_cal(v.data(), 4, &p50, &p95);
  EXPECT_EQ(v, (std::vector<double>{-3, 1, 2, -10}));  // the input is not sorted
}

TEST_F(QcErrorHook, SizesOfZeroGiveNullWithoutAMessage) {
  EXPECT_EQ(mat(0, 5), nullptr);
  EXPECT_EQ(zeros(3, -1), nullptr);
  EXPECT_EQ(eye(-1), nullptr);
  EXPECT_EQ(imat(0, 0), nullptr);
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(QcErrorHook, FailedAllocationsAreReportedAndReturned) {
  EXPECT_EQ(mat(INT_MAX, INT_MAX), nullptr);
  EXPECT_EQ(eye(INT_MAX), nullptr);
  EXPECT_EQ(imat(INT_MAX, INT_MAX), nullptr);
  ASSERT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(g_reports[0], "matrix memory allocation error: n=2147483647,m=2147483647\n");
  EXPECT_EQ(g_reports[2], "integer matrix memory allocation error: n=2147483647,m=2147483647\n");
  double* p = eye(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[4], 1.0);
  EXPECT_EQ(p[1], 0.0);
  nv_free(p);
}

TEST_F(QcErrorHook, ReportsAreFormattedAndCut) {
  report_error("%s=%d", "n", 4);
  report_error("%s", std::string(2000, 'x').c_str());
  ASSERT_EQ(g_reports.size(), 2u);
  EXPECT_EQ(g_reports[0], "n=4");
  EXPECT_EQ(g_reports[1].size(), kQcMessageSize - 1);
  add_fatal(nullptr);
  report_error("dropped");
  EXPECT_EQ(g_reports.size(), 2u);
}

}  // namespace
