// The file and folder dialogs and the warning boxes of the analysis tools, behind an interface so that tests
// can answer them.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class AnalysisPrompt {
 public:
  virtual ~AnalysisPrompt() = default;
  // One existing file, the picker opening in `folder` (the current folder when empty); empty when cancelled.
  virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
  // Existing files, in the order the picker gives them; empty when cancelled.
  virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter) = 0;
  // One existing folder; empty when cancelled.
  virtual QString existingDirectory(QWidget* parent, const QString& caption) = 0;
  // A warning box with one OK button.
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The platform's dialogs.
class DialogPrompt : public AnalysisPrompt {
 public:
  QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
  QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) override;
  QString existingDirectory(QWidget* parent, const QString& caption) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
};
