// The report workbook as the writers build it, before it is saved: sheets of cells with their styles, merged
// ranges and frozen rows.
#pragma once

#include <QString>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace workbook {

inline constexpr int kNoColour = -1;

struct Style {
  bool bold = false;
  int fontRgb = kNoColour;
  int fillRgb = kNoColour;
  bool border = false;
  QString numberFormat;
  bool operator<(const Style& o) const {
    return std::tie(bold, fontRgb, fillRgb, border, numberFormat) <
           std::tie(o.bold, o.fontRgb, o.fillRgb, o.border, o.numberFormat);
  }
  bool plain() const { return !bold && fontRgb == kNoColour && fillRgb == kNoColour && !border && numberFormat.isEmpty(); }
};

struct Cell {
  enum Kind { Blank, Text, Number } kind = Blank;
  QString text;
  double number = 0;
  Style style;
};

// Zero-based, inclusive.
struct Range {
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

struct Sheet {
  QString name;
  std::map<std::pair<int, int>, Cell> cells;  // by (row, column)
  std::vector<Range> merges;
  bool frozen = false;
  int frozenRows = 0, frozenColumns = 0;
  bool autoFit = false;
};

struct Book {
  std::vector<Sheet> sheets;
  int current = 0;
  int active = 0;
};

// Writes the book as an .xlsx file at path; false when it could not be written.
bool save(const Book& book, const QString& path);

}  // namespace workbook
