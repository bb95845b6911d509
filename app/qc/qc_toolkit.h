// The quality-check engine's toolkit: its records and every routine it exports under a plain name.
//
// The names are generic (trace, filter, norm, dot, mat, eye, solve, ...) and clash with others, std::norm under
// `using namespace std` among them. Include this header, or one of the qc_*.h it gathers, only in the engine
// (app/qc) and in the analysis that drives it; the rest of the program sees none of it.
#pragma once

#include "qc_files.h"
#include "qc_geometry.h"
#include "qc_matrix.h"
#include "qc_memory.h"
#include "qc_orbits.h"
#include "qc_records.h"
#include "qc_signals.h"
#include "qc_time.h"
#include "qc_trace.h"
