// Matrices and work space from the toolkit's heap: a failed allocation passes its message with the requested
// rows and columns to the error hook and gives null.
#pragma once

#include "qc_memory.h"

#include "rtkcore/matrix.hpp"

void qc_allocation_failed(const char* format, int n, int m);

using QcHeap = rtkcore::HeapMatrices<nv_malloc, nv_calloc, nv_free, qc_allocation_failed>;
