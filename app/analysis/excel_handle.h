// The statistical report workbook: an in-memory model of sheets, cells, styles, merges and frozen rows that
// the report writers fill through range operations in A1 notation, saved as an .xlsx file.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class ExcelHandle : public QObject {
  Q_OBJECT

 public:
  explicit ExcelHandle(QObject* parent = nullptr);
  ~ExcelHandle() override;

  // 0 created (one sheet of that name, current and active); 1 when a workbook exists already.
  int CreateWorkbook(const QString& sheetName);
  // Appends a sheet, current and active. -1 without a workbook.
  int AddSheet(const QString& sheetName);
  int SelectFirstSheet();
  // Writes the workbook to path (through a temporary file beside it, renamed on success); 0 always, see
  // lastSaveFailed. Nothing without a workbook.
  int SaveAs(const QString& path);
  // Discards the workbook; harmless when there is none.
  int Quit();

  // Range operations on the current sheet: -1 without one, or for a range text that is not "A1" or "A1:B2".
  int AutoFit();
  int SetBorder(const QString& range);
  int SetBackgroundColor(const QString& range, int red, int green, int blue);
  int SetBold(const QString& range);
  int SetFontColorIndex(const QString& range, int index);  // 1 black, 2 white
  // Row lists, top row first, each a QVariant holding a QVariantList of the row's values: texts become text
  // cells (an empty text a blank one), integers and doubles numbers.
  int SetValues(const QList<QVariant>& rows, const QString& range);
  // Keeps `column` leading columns and `row` leading rows of the active sheet in place; -1 without a workbook.
  int FreezePanes(int column, int row);
  int MergeCells(const QString& range);
  int SetNumberFormat(const QString& range, const QString& format);

  // The last SaveAs had a workbook and could not write it.
  bool lastSaveFailed() const { return saveFailed; }

 signals:
  void SigSendLog(QString log);

 public slots:
  void SendLog(QString log);

 private:
  struct Workbook;
  std::unique_ptr<Workbook> book;
  bool saveFailed = false;
};

ExcelHandle* createExcelHandle();

// The A1-notation letters of a 1-based column: 1 "A", 26 "Z", 27 "AA"; 0 "".
QString columnLetters(int column);
// Sorts values ascending and returns the element at index ceil(0.95 n) - 1; 0 for none.
double percentile95(std::vector<double>& values);
// The same value from a copy, found without sorting all of it (the report sheets take thousands).
double percentile95Of(std::vector<double> values);
