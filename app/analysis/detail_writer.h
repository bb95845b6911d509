// The detail CSV of an analysis: one line per satellite and epoch result, 16 columns for a Dynamic analysis,
// 24 for a Zero Base Line one; the titles in GBK, CR LF line ends.
#pragma once

#include "analysis_records.h"

#include <cstdio>

// Writes the header when the file is empty, then the lines of every epoch. A null stream prints the GBK
// message "详细数据未打开!" on standard error and writes nothing.
void writeDetailEpochs(FILE* stream, const nolvex::SQcResultList& epochs, dv::ProgressCallback progress,
                       bool dynamic);
