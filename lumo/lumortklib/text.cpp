// lumo's reader of numbers in text columns.
#include "lumo_rtk_files.h"
#include "rtkcore/text.hpp"

static_assert(LUMO_TEXT_COLUMNS_MAX == rtkcore::kMaxColumns, "one column limit");

extern "C" double LUMO_str2num(const char* s, int i, int n) { return s ? rtkcore::str2num(s, i, n) : 0.0; }
