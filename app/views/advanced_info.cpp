#include "advanced_info.h"

#include "ui_advanced_info.h"

AdvancedInfo::AdvancedInfo(QWidget* parent) : QDialog(parent), ui(new Ui::AdvancedInfo) { ui->setupUi(this); }

AdvancedInfo::~AdvancedInfo() { delete ui; }

void AdvancedInfo::setVersionInfo(QPair<QString, QString> versions) {
  ui->label_FWInfo->setText(versions.first);
  ui->label_SUBV->setText(versions.second);
}
