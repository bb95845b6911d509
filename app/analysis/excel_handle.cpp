#include "excel_handle.h"

#include "workbook_model.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kLetters = 26;
constexpr char kBeforeA = 'A' - 1;
constexpr double kPercentile = 0.95;
constexpr int kPaletteBlack = 1, kPaletteWhite = 2;
constexpr int kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr int kMaxRows = 1048576, kMaxColumns = 16384;  // the file format's limits

int columnNumber(const QString& letters) {
  int n = 0;
  for (const QChar c : letters) {
    n = n * static_cast<int>(kLetters) + (c.unicode() - kBeforeA);
    if (n > kMaxColumns) return 0;
  }
  return n;
}

// "A1" or "A1:B2" (either corner first); false for anything else or beyond the format's limits.
bool parseRange(const QString& text, workbook::Range& out) {
  static const QRegularExpression pattern("^([A-Z]{1,3})([1-9][0-9]{0,6})(?::([A-Z]{1,3})([1-9][0-9]{0,6}))?$");
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return false;
  const int c1 = columnNumber(m.captured(1)), r1 = m.captured(2).toInt();
  const int c2 = m.capturedLength(3) ? columnNumber(m.captured(3)) : c1;
  const int r2 = m.capturedLength(4) ? m.captured(4).toInt() : r1;
  if (c1 < 1 || c2 < 1 || r1 > kMaxRows || r2 > kMaxRows) return false;
  out = {std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1, std::max(c1, c2) - 1};
  return true;
}

}  // namespace

struct ExcelHandle::Workbook : workbook::Book {};

ExcelHandle::ExcelHandle(QObject* parent) : QObject(parent) {}

ExcelHandle::~ExcelHandle() { Quit(); }

ExcelHandle* createExcelHandle() { return new ExcelHandle(); }

void ExcelHandle::SendLog(QString log) { emit SigSendLog(log); }

int ExcelHandle::CreateWorkbook(const QString& sheetName) {
  if (book) return 1;
  book = std::make_unique<Workbook>();
  book->sheets.push_back({});
  book->sheets.back().name = sheetName;
  SendLog("xlsx writer\n");
  return 0;
}

int ExcelHandle::AddSheet(const QString& sheetName) {
  if (!book) return -1;
  book->sheets.push_back({});
  book->sheets.back().name = sheetName;
  book->current = book->active = static_cast<int>(book->sheets.size()) - 1;
  return 0;
}

int ExcelHandle::SelectFirstSheet() {
  if (!book) return -1;
  book->current = book->active = 0;
  return 0;
}

int ExcelHandle::SaveAs(const QString& path) {
  saveFailed = false;
  if (book) saveFailed = !workbook::save(*book, path);
  return 0;
}

int ExcelHandle::Quit() {
  book.reset();
  return 0;
}

// Applies change to every cell of the range on the current sheet (creating blank cells).
template <typename Change>
static int eachCell(workbook::Book* book, const QString& range, Change change) {
  workbook::Range r;
  if (!book || !parseRange(range, r)) return -1;
  workbook::Sheet& sheet = book->sheets[book->current];
  for (int row = r.firstRow; row <= r.lastRow; ++row) {
    for (int column = r.firstColumn; column <= r.lastColumn; ++column) change(sheet.cells[{row, column}]);
  }
  return 0;
}

int ExcelHandle::AutoFit() {
  if (!book) return -1;
  book->sheets[book->current].autoFit = true;
  return 0;
}

int ExcelHandle::SetBorder(const QString& range) {
  return eachCell(book.get(), range, [](workbook::Cell& c) { c.style.border = true; });
}

int ExcelHandle::SetBackgroundColor(const QString& range, int red, int green, int blue) {
  const int rgb = (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
  return eachCell(book.get(), range, [rgb](workbook::Cell& c) {
    c.style.fillRgb = rgb;
    c.style.border = true;
  });
}

int ExcelHandle::SetBold(const QString& range) {
  return eachCell(book.get(), range, [](workbook::Cell& c) { c.style.bold = true; });
}

int ExcelHandle::SetFontColorIndex(const QString& range, int index) {
  const int rgb = index == kPaletteBlack ? kBlack : index == kPaletteWhite ? kWhite : workbook::kNoColour;
  return eachCell(book.get(), range, [rgb](workbook::Cell& c) {
    if (rgb != workbook::kNoColour) c.style.fontRgb = rgb;
  });
}

int ExcelHandle::SetNumberFormat(const QString& range, const QString& format) {
  return eachCell(book.get(), range, [&format](workbook::Cell& c) { c.style.numberFormat = format; });
}

int ExcelHandle::SetValues(const QList<QVariant>& rows, const QString& range) {
  workbook::Range r;
  if (!book || !parseRange(range, r)) return -1;
  workbook::Sheet& sheet = book->sheets[book->current];
  for (int i = 0; i < rows.size() && r.firstRow + i <= r.lastRow; ++i) {
    const QVariantList values = rows[i].toList();
    for (int j = 0; j < values.size() && r.firstColumn + j <= r.lastColumn; ++j) {
      workbook::Cell& cell = sheet.cells[{r.firstRow + i, r.firstColumn + j}];
      const QVariant& v = values[j];
      switch (static_cast<int>(v.type())) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float:
          cell.kind = workbook::Cell::Number;
          cell.number = v.toDouble();
          break;
        default:
          cell.text = v.toString();
          cell.kind = cell.text.isEmpty() ? workbook::Cell::Blank : workbook::Cell::Text;
          break;
      }
    }
  }
  return 0;
}

int ExcelHandle::FreezePanes(int column, int row) {
  if (!book) return -1;
  workbook::Sheet& sheet = book->sheets[book->active];
  sheet.frozen = true;
  sheet.frozenColumns = column;
  sheet.frozenRows = row;
  return 0;
}

int ExcelHandle::MergeCells(const QString& range) {
  workbook::Range r;
  if (!book || !parseRange(range, r)) return -1;
  book->sheets[book->current].merges.push_back(r);
  return 0;
}

QString columnLetters(int column) {
  QString text;
  for (unsigned n = static_cast<unsigned>(column); n != 0;) {
    unsigned r = n % kLetters;
    if (r == 0) r = kLetters;
    text.prepend(QChar(static_cast<char>(kBeforeA + r)));
    n = (n - r) / kLetters;
  }
  return text;
}

static std::size_t percentileIndex(std::size_t n) {
  return static_cast<std::size_t>(std::ceil(kPercentile * static_cast<double>(n))) - 1;
}

double percentile95(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[percentileIndex(values.size())];
}

double percentile95Of(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(percentileIndex(values.size()));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}
