#include "pane_writer.h"

#include <QPlainTextEdit>

PaneWriter::PaneWriter(QPlainTextEdit* pane) : QObject(pane), pane(pane) {
  gather.setSingleShot(true);
  gather.setInterval(kGatherMs);
  connect(&gather, &QTimer::timeout, this, &PaneWriter::flush);
}

void PaneWriter::append(const QString& line) {
  waiting.append(line);
  // The first line of a quiet spell goes out at once; those that follow it closely wait for the interval.
  if (gather.isActive()) return;
  flush();
  gather.start();
}

void PaneWriter::flush() {
  if (waiting.isEmpty()) return;
  pane->appendPlainText(waiting.join(QLatin1Char('\n')));
  waiting.clear();
}

void PaneWriter::clear() {
  waiting.clear();
  pane->clear();
}
