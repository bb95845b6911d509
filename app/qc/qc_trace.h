// The toolkit's two trace channels, each a file whose name may carry time keywords (reppath) and that moves to
// a new file when the GPS day changes. The general channel writes a message when its level AND the mask is
// above 0; the tool channel writes every message and flushes each. A channel whose file cannot be created
// writes to standard error. Also the default options record and the table of data format names.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include "qc_records.h"

inline constexpr int kQcFormatNames = 32;

extern "C" {

extern const qc_options prcopt_default;
extern const char* const formatstrs[kQcFormatNames];

void traceopen(const char* file);
void traceclose(void);
void tracelevel(int level);
void trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void tracet(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void traceb(int level, const unsigned char* p, int n);
void tracemat(int level, const double* A, int n, int m, int p, int q);
void tracenav(int level, const nav_data* nav);
void traceobs(int level, const obs_record* obs, int n);
// Accepted and ignored: one function under four names.
void tracegnav(int level, const nav_data* nav);
void tracehnav(int level, const nav_data* nav);
void tracepclk(int level, const nav_data* nav);
void tracepeph(int level, const nav_data* nav);

void tool_traceopen(const char* file);
void tool_traceclose(void);
void tool_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tool_tracemat(int level, const double* A, int n, int m, int p, int q);

qc_options get_prcopt_default(void);

}  // extern "C"
