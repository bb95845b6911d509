// The report workbook as an .xlsx file comes from a module of its own beside the program: libxlsxwriter and
// the compression and crypto libraries below it are loaded when the first report is saved, not with the
// program. Its one entry writes a book.
#pragma once

#include "workbook_model.h"

namespace workbook {

// The module's file, found by the program's own library search path.
constexpr const char* kXlsxModule = "libdravo_workbook.so";
constexpr const char* kXlsxEntry = "dravo_write_workbook";
using XlsxWriter = bool (*)(const Book& book, const QString& path);

// The module's writer: the book as an .xlsx file at path; false when it could not be written.
bool writeXlsx(const Book& book, const QString& path);

}  // namespace workbook
