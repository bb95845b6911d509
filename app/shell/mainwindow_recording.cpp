// The recording screen: while the Logging action is on, every view gives way to a black "Recording..." screen
// and the console shows no received lines; the stream logs go on.
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScrollBar>

#include "mainwindow.h"
#include "ui_mainwindow.h"

namespace {
const QString kRecordingLabelName = QStringLiteral("LoggingLabel");
constexpr int kRecordingPointSize = 44;
constexpr int kRecordingWeight = 75;
}  // namespace

void MainWindow::on_actionLogging_toggled(bool on) {
  recording = on;
  QScrollBar* vertical = ui->mdiArea->verticalScrollBar();
  QScrollBar* horizontal = ui->mdiArea->horizontalScrollBar();
  if (on) {
    saveLayout();
    for (QMdiSubWindow* subWindow : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
      if (subWindow != overlayWindow) subWindow->hide();
    }
    ui->mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    disconnect(vertical, &QScrollBar::valueChanged, this, &MainWindow::onVerticalScrollBarValueChanged);
    disconnect(horizontal, &QScrollBar::valueChanged, this, &MainWindow::onHorizontalScrollBarValueChanged);
    placeRecordingLabel();
    overlayWindow->show();
    overlayWindow->raise();
    overlayWindow->activateWindow();
    overlayWindow->setWindowFlags(overlayWindow->windowFlags() | Qt::WindowStaysOnTopHint);
    return;
  }
  restoreUserLayout();
  overlayWindow->hide();
  overlayWindow->lower();
  overlayWindow->setWindowFlags(overlayWindow->windowFlags() & ~Qt::WindowStaysOnTopHint);
  ui->mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ui->mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(vertical, &QScrollBar::valueChanged, this, &MainWindow::onVerticalScrollBarValueChanged);
  connect(horizontal, &QScrollBar::valueChanged, this, &MainWindow::onHorizontalScrollBarValueChanged);
}

void MainWindow::placeRecordingLabel() {
  if (overlayWindow == nullptr || ui->mdiArea == nullptr) return;
  auto* label = overlayWidget->findChild<QLabel*>(kRecordingLabelName);
  if (label == nullptr) {
    if (!recording) return;
    label = new QLabel(tr("Recording..."), overlayWidget);
    QFont font(QStringLiteral("Microsoft YaHei UI"), kRecordingPointSize, kRecordingWeight, false);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    label->setObjectName(kRecordingLabelName);
    label->adjustSize();
  }
  overlayWindow->move(0, 0);
  overlayWindow->resize(ui->mdiArea->size());
  label->move((overlayWindow->width() - label->width()) / 2, (overlayWindow->height() - label->height()) / 2);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  placeRecordingLabel();
}
