// The toolkit's two trace channels, each a file whose name may carry time keywords (reppath) and that moves to
// a new file when the GPS day changes. The general channel writes a message when its level AND the mask is
// above 0; the tool channel writes every message and flushes each. A channel whose file cannot be created
// writes to standard error. Also the default options record and the table of data format names.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include "qc_export.h"
#include "qc_records.h"

inline constexpr int kQcFormatNames = 32;
inline constexpr int kTraceLevel = 255;  // the level of the checks' and the orbits' diagnostics

extern "C" {

QC_EXPORT extern const qc_options prcopt_default;
QC_EXPORT extern const char* const formatstrs[kQcFormatNames];

QC_EXPORT void traceopen(const char* file);
QC_EXPORT void traceclose(void);
QC_EXPORT void tracelevel(int level);
QC_EXPORT void trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
QC_EXPORT void tracet(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
QC_EXPORT void traceb(int level, const unsigned char* p, int n);
QC_EXPORT void tracemat(int level, const double* A, int n, int m, int p, int q);
QC_EXPORT void tracenav(int level, const nav_data* nav);
QC_EXPORT void traceobs(int level, const obs_record* obs, int n);
// Accepted and ignored: one function under four names.
QC_EXPORT void tracegnav(int level, const nav_data* nav);
QC_EXPORT void tracehnav(int level, const nav_data* nav);
QC_EXPORT void tracepclk(int level, const nav_data* nav);
QC_EXPORT void tracepeph(int level, const nav_data* nav);

QC_EXPORT void tool_traceopen(const char* file);
QC_EXPORT void tool_traceclose(void);
QC_EXPORT void tool_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
QC_EXPORT void tool_tracemat(int level, const double* A, int n, int m, int p, int q);

QC_EXPORT qc_options get_prcopt_default(void);

}  // extern "C"
