#include "plot_prompt.h"

#include <QFileDialog>
#include <QMessageBox>

QString PlotDialogs::saveFileName() { return QFileDialog::getSaveFileName(nullptr, QString(), QString(), QString()); }

void PlotDialogs::inform(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text);
}
