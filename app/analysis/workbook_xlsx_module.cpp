// The module the program opens for its first report workbook: it writes .xlsx files.
#include "workbook_xlsx.h"

extern "C" __attribute__((visibility("default"))) bool dravo_write_workbook(const workbook::Book& book,
                                                                           const QString& path) {
  return workbook::writeXlsx(book, path);
}
