// The firmware view (view 24): after each serial connection it is given the port and asked for the model's
// page; its menu action shows it only when there is one; after each run the module is asked its version.
#include <QMdiSubWindow>

#include "firmware_download.h"
#include "fw_config_base.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

namespace {
using View = Q_ViewCenter::view;
}

void MainWindow::wireFirmwareView() {
  connect(ui->actionQFlashTool, &QAction::triggered, this, &MainWindow::toggleFirmwareView);
  if (auto* window = viewWidget<QFirmwareDownload>(View::DRAVO_FLASHTOOL)) {
    connect(window, &QFirmwareDownload::finishedChanged, this, &MainWindow::sendQueryFirmwareVer);
  }
}

void MainWindow::offerFirmwarePage() {
  auto* window = viewWidget<QFirmwareDownload>(View::DRAVO_FLASHTOOL);
  if (window == nullptr) return;
  window->setPortName(uart->portName());
  if (!window->showFlashTool()) viewCenter->hide(View::DRAVO_FLASHTOOL, true);
}

void MainWindow::toggleFirmwareView() {
  QMdiSubWindow* subWindow = viewCenter->get(View::DRAVO_FLASHTOOL);
  auto* window = viewWidget<QFirmwareDownload>(View::DRAVO_FLASHTOOL);
  if (window == nullptr) return;
  window->setSerialPort(uart);
  if (!subWindow->isHidden()) {
    subWindow->hide();
  } else if (window->enableShow()) {
    subWindow->show();
    window->show();
  } else {
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    showMessageBox(tr("Model:%1 not suport Download or not exist!").arg(dv_global::instance()->currentModuleStr()),
                   tr("can not download!"), tr("Warning!"), buttons);
  }
}
