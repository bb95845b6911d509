// Dense matrices and estimation of the quality-check toolkit: column-major doubles (element (i, j) of a matrix
// with n rows at i + j n), integer matrices alike. Allocation failures go to the error hook (qc_memory.h): the
// allocating routines return null, the others leave their outputs untouched and return -1.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

extern "C" {

double* mat(int n, int m);  // null, without a message, for n <= 0 or m <= 0
double* zeros(int n, int m);
double* eye(int n);
int* imat(int n, int m);
void matcpy(double* A, const double* B, int n, int m);
void matmul(const char* tr, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
            double* D);
int matinv(double* A, int n);
// In-place inverse of a symmetric matrix from its lower triangle, without pivoting; -1 on an exactly zero pivot
// (A then partly transformed).
int matinv_sm(double* A, int n);
// D = alpha op(A) op(B) + beta D over the non-zero elements of one factor: type 1 A B scanning A, 2 A B scanning
// B, 3 A^T B scanning A, 4 A^T B scanning B, 5 A B^T scanning B; other types add no product.
void matmul_deltzeros(int type, int n, int k, int m, double alpha, const double* A, const double* B, double beta,
                      double* D);
// A B^T (A n x m, B k x m) into the top n rows of the first k columns of D, a matrix of n + 3 rows.
void matmul_matp(int n, int k, int m, const double* A, const double* B, double* D);
int lsq(const double* A, const double* y, int n, int m, double* x, double* Q);
int filter(double* x, double* P, const double* H, const double* v, const double* R, int n, int m);
int smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n, double* xs, double* Qs);
int solve(const char* tr, const double* A, const double* Y, int n, int m, double* X);
// Median and 95th percentile of |v|: the sorted values at n / 2 and n 0.95 (truncated); 999 for n <= 1.
void statistic_cal(const double* v, int n, double* p50, double* p95);

}  // extern "C"
