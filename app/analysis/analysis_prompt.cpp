#include "analysis_prompt.h"

#include <QFileDialog>
#include <QMessageBox>

QString DialogPrompt::openFile(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList DialogPrompt::openFiles(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
  return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString DialogPrompt::existingDirectory(QWidget* parent, const QString& caption) {
  return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

void DialogPrompt::warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}
