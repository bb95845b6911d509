#include "program_module.h"
#include "workbook_xlsx.h"

namespace workbook {

// A writer that cannot be opened fails every save, as an unwritable file would; the log tells why once.
bool save(const Book& book, const QString& path) {
  static const auto writer =
      reinterpret_cast<XlsxWriter>(dv::programModuleEntry(kXlsxModule, kXlsxEntry, "No report workbook is written"));
  return writer != nullptr && writer(book, path);
}

}  // namespace workbook
