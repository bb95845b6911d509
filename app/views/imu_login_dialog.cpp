#include "imu_login_dialog.h"

#include <QMessageBox>

#include "imu_access_codes.h"
#include "ui_imu_login_dialog.h"

IMULoginDialog::IMULoginDialog(QWidget* parent) : QDialog(parent), ui(new Ui::IMULoginDialog) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setAttribute(Qt::WA_QuitOnClose, false);  // closing it never ends the program
  setWindowTitle(QStringLiteral("Validation Check"));
}

IMULoginDialog::~IMULoginDialog() { delete ui; }

void IMULoginDialog::on_pushButton_clicked() {
  if (isImuAccessCode(ui->lineEdit->text())) {
    emit validationIMU();
  } else {
    QMessageBox::warning(nullptr, QStringLiteral("Warning"), QStringLiteral("Input validation error!"), QMessageBox::Ok);
  }
  ui->lineEdit->clear();
  close();  // only hides it: the next Ctrl+O shows it again
}
