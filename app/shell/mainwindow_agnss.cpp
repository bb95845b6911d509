// The assistance windows: each trigger of "Offline" or "Online" opens a new window in the workspace when the
// connected model has an ephemeris page, and warns otherwise.
#include <QIcon>
#include <QMdiSubWindow>

#include "agnss_base_widget.h"
#include "fw_config_base.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::on_actionOffline_triggered() { openAgnssWindow(false); }

void MainWindow::on_actionOnline_triggered() { openAgnssWindow(true); }

void MainWindow::openAgnssWindow(bool online) {
  auto* window = new AGNSS_BaseWidget(this, uart, online);
  if (!window->isSupported()) {
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    showMessageBox(tr("Model:%1 not suport or not exist!").arg(dv_global::instance()->currentModuleStr()), QString(),
                   tr("Warning!"), buttons);
    delete window;
    return;
  }
  window->setRestartMeasurement([this] { startTTFFMeasurement(); });
  QMdiSubWindow* subWindow = ui->mdiArea->addSubWindow(window);
  subWindow->setWindowIcon(QIcon(online ? QStringLiteral(":/images/online_agnss.svg")
                                        : QStringLiteral(":/images/offline_agnss.svg")));
  subWindow->setWindowTitle(online ? tr("Online AGNSS") : tr("Offline AGNSS"));
  subWindow->show();
}
