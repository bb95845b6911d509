// The file and folder dialogs of the analysis view, behind an interface so that tests can answer them.
#pragma once

#include <QString>

class QWidget;

class AnalysisPrompt {
 public:
  virtual ~AnalysisPrompt() = default;
  // One existing file; empty when cancelled.
  virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
  // One existing folder; empty when cancelled.
  virtual QString existingDirectory(QWidget* parent, const QString& caption) = 0;
};

// The platform's dialogs.
class DialogPrompt : public AnalysisPrompt {
 public:
  QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
  QString existingDirectory(QWidget* parent, const QString& caption) override;
};
