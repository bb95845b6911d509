// The zero-baseline check's four-epoch history, process-wide; a new run starts
// it afresh.
#pragma once

void qc_clear_zero_history();
