#include "agnss_position_widget.h"

#include "dv_global.h"
#include "ui_AGNSS_PositionWidget.h"

namespace {
constexpr int kDegreeDecimals = 8;
constexpr int kMetreDecimals = 2;
}  // namespace

AGNSS_PositionWidget::AGNSS_PositionWidget(QWidget* parent) : QWidget(parent), ui(new Ui::AGNSS_PositionWidget) {
  ui->setupUi(this);
}

AGNSS_PositionWidget::~AGNSS_PositionWidget() { delete ui; }

bool AGNSS_PositionWidget::isChecked() const { return ui->groupBox_postion->isChecked(); }

void AGNSS_PositionWidget::setChecked(bool checked) { ui->groupBox_postion->setChecked(checked); }

void AGNSS_PositionWidget::setDetailsVisible(bool visible) {
  ui->label_posAcy->setVisible(visible);
  ui->lineEdit_posAcy->setVisible(visible);
}

QString AGNSS_PositionWidget::positionArgument() const {
  if (!isChecked()) return {};
  return QStringLiteral("-l%1,%2,%3,%4")
      .arg(ui->lineEdit_lat->text(), ui->lineEdit_long->text(), ui->lineEdit_alt->text(),
           QString::number(ui->lineEdit_posAcy->text().toInt()));
}

void AGNSS_PositionWidget::on_checkBox_useCurPos_stateChanged(int state) {
  if (state == Qt::Checked) {
    const dv_global* global = dv_global::instance();
    ui->lineEdit_lat->setText(QString::number(global->latitude, 'f', kDegreeDecimals));
    ui->lineEdit_long->setText(QString::number(global->longitude, 'f', kDegreeDecimals));
    ui->lineEdit_alt->setText(QString::number(global->altitude, 'f', kMetreDecimals));
  } else if (state == Qt::Unchecked) {
    ui->lineEdit_lat->clear();
    ui->lineEdit_long->clear();
    ui->lineEdit_alt->clear();
  }
}
