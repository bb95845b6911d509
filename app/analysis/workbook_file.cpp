// The workbook model as an .xlsx file, written with libxlsxwriter to a temporary file that replaces the target
// only when the whole file was written.
#include "workbook_xlsx.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace workbook {
namespace {

constexpr double kMinWidth = 8.43, kMaxWidth = 100.0, kWidthMargin = 2.0;
constexpr char16_t kFirstWide = 0x2E80;  // CJK and later scripts take two character widths

double displayWidth(const QString& text) {
  double width = 0;
  for (const QChar c : text) width += c.unicode() >= kFirstWide ? 2 : 1;
  return width;
}

bool insideMerge(const Sheet& sheet, int row, int column) {
  return std::any_of(sheet.merges.begin(), sheet.merges.end(), [&](const Range& m) {
    return row >= m.firstRow && row <= m.lastRow && column >= m.firstColumn && column <= m.lastColumn;
  });
}

QString cellText(const Cell& c) { return c.kind == Cell::Number ? QString::number(c.number) : c.text; }

class Formats {
 public:
  explicit Formats(lxw_workbook* book) : book_(book) {}
  lxw_format* of(const Style& s) {
    if (s.plain()) return nullptr;
    const auto found = cache_.find(s);
    if (found != cache_.end()) return found->second;
    lxw_format* f = workbook_add_format(book_);
    if (s.bold) format_set_bold(f);
    if (s.fontRgb != kNoColour) format_set_font_color(f, static_cast<lxw_color_t>(s.fontRgb));
    if (s.fillRgb != kNoColour) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, static_cast<lxw_color_t>(s.fillRgb));
    }
    if (s.border) {
      format_set_border(f, LXW_BORDER_THIN);
      format_set_border_color(f, LXW_COLOR_BLACK);
    }
    if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
    cache_[s] = f;
    return f;
  }

 private:
  lxw_workbook* book_;
  std::map<Style, lxw_format*> cache_;
};

void writeSheet(lxw_worksheet* ws, const Sheet& sheet, Formats& formats) {
  std::map<int, double> widths;
  for (const auto& [at, c] : sheet.cells) {
    lxw_format* f = formats.of(c.style);
    const auto row = static_cast<lxw_row_t>(at.first);
    const auto column = static_cast<lxw_col_t>(at.second);
    switch (c.kind) {
      case Cell::Text: worksheet_write_string(ws, row, column, c.text.toUtf8().constData(), f); break;
      case Cell::Number: worksheet_write_number(ws, row, column, c.number, f); break;
      case Cell::Blank: worksheet_write_blank(ws, row, column, f); break;
    }
    if (sheet.autoFit && !insideMerge(sheet, at.first, at.second)) {
      widths[at.second] = std::max(widths[at.second], displayWidth(cellText(c)));
    }
  }
  for (const Range& m : sheet.merges) {
    const auto found = sheet.cells.find({m.firstRow, m.firstColumn});
    const Cell first = found == sheet.cells.end() ? Cell() : found->second;
    worksheet_merge_range(ws, m.firstRow, m.firstColumn, m.lastRow, m.lastColumn,
                          cellText(first).toUtf8().constData(), formats.of(first.style));
  }
  for (const auto& [column, width] : widths) {
    worksheet_set_column(ws, column, column, std::clamp(width + kWidthMargin, kMinWidth, kMaxWidth), nullptr);
  }
  if (sheet.frozen) worksheet_freeze_panes(ws, sheet.frozenRows, sheet.frozenColumns);
}

}  // namespace

bool writeXlsx(const Book& book, const QString& path) {
  const QByteArray target = path.toLocal8Bit();
  const QByteArray temporary = target + ".tmp";
  lxw_workbook* wb = workbook_new(temporary.constData());
  if (!wb) return false;
  Formats formats(wb);
  std::vector<lxw_worksheet*> sheets;
  for (const Sheet& sheet : book.sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.toUtf8().constData());
    if (!ws) {
      workbook_close(wb);
      std::remove(temporary.constData());
      return false;
    }
    writeSheet(ws, sheet, formats);
    sheets.push_back(ws);
  }
  if (book.active >= 0 && book.active < static_cast<int>(sheets.size())) worksheet_activate(sheets[book.active]);
  const lxw_error result = workbook_close(wb);
  if (result != LXW_NO_ERROR || std::rename(temporary.constData(), target.constData()) != 0) {
    std::remove(temporary.constData());
    return false;
  }
  return true;
}

}  // namespace workbook
