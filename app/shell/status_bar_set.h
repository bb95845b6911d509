// The main window's status bar: the DTR and RTS boxes, the connection text, the module's serial number,
// firmware version and sub-version, a clock and the progress of a replayed file's parsing. It only formats;
// the main window sets the texts and drives the boxes and the progress bar.
#pragma once

#include <QObject>

class QCheckBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;

class statusBarSet : public QObject {
  Q_OBJECT

 public:
  static constexpr int kClockMs = 1000;
  static constexpr int kProgressWidth = 200;
  static constexpr int kClockPointSize = 12;
  static const QString kClockFormat;

  explicit statusBarSet(QObject* parent);
  ~statusBarSet() override;

  // Once, with the window's status bar: start texts, then the widgets in their order.
  void install(QStatusBar* bar);

  void setStatusText(const QString& text);
  // "FW:<text>", or "FW: Not Found" for an empty text; the module's texts show as characters, never as markup.
  void setFW(const QString& text);
  void setSN(const QString& text);
  // Shown only while it holds a text.
  void setSUB(const QString& text);
  // Shows the bar at `value`, in the file-parsing or the chart format.
  void setProgress(int value, bool fileParsing);

  QCheckBox* dtrBox() const { return m_dtrBox; }
  QCheckBox* rtsBox() const { return m_rtsBox; }
  QProgressBar* progressBar() const { return m_progressBar; }
  QLabel* statusLabel() const { return m_statusLabel; }
  QLabel* snLabel() const { return m_snLabel; }
  QLabel* fwLabel() const { return m_fwLabel; }
  QLabel* subLabel() const { return m_subLabel; }
  QLabel* clockLabel() const { return m_clockLabel; }

 public slots:
  void showTime();

 private:
  QTimer* m_clock;
  QCheckBox* m_dtrBox;
  QCheckBox* m_rtsBox;
  QLabel* m_statusLabel;
  QLabel* m_snLabel;
  QLabel* m_fwLabel;
  QLabel* m_subLabel;
  QLabel* m_clockLabel;
  QProgressBar* m_progressBar;
  bool m_installed = false;
};
