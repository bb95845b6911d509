// Lines for a read-only text pane, written at once while they come singly and gathered into one write per
// interval while they flood in: laying out a line per received chunk would hold the GUI thread up at high
// data rates. The pane shows the same lines in the same order either way.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

class PaneWriter : public QObject {
  Q_OBJECT

 public:
  static constexpr int kGatherMs = 50;

  explicit PaneWriter(QPlainTextEdit* pane);

  void append(const QString& line);
  // Writes what is waiting now.
  void flush();
  // Empties the pane and forgets what is waiting.
  void clear();

 private:
  QPlainTextEdit* pane;
  QStringList waiting;
  QTimer gather;
};
