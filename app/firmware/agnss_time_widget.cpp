#include "agnss_time_widget.h"

#include <QDateTime>

#include "ui_AGNSS_TimeWidget.h"

AGNSS_TimeWidget::AGNSS_TimeWidget(QWidget* parent) : QWidget(parent), ui(new Ui::AGNSS_TimeWidget) {
  ui->setupUi(this);
  ui->groupBox_utc->setChecked(true);
}

AGNSS_TimeWidget::~AGNSS_TimeWidget() { delete ui; }

bool AGNSS_TimeWidget::isChecked() const { return ui->groupBox_utc->isChecked(); }

void AGNSS_TimeWidget::setChecked(bool checked) { ui->groupBox_utc->setChecked(checked); }

void AGNSS_TimeWidget::setDetailsVisible(bool visible) {
  for (QWidget* widget : std::initializer_list<QWidget*>{ui->label_leapSecond, ui->lineEdit_leap_sec,
                                                         ui->label_timeAcc, ui->lineEdit_timeAcy}) {
    widget->setVisible(visible);
  }
}

QString AGNSS_TimeWidget::timeArgument() const {
  if (!isChecked()) return {};
  // A text that is no integer counts as 0.
  return QStringLiteral("-u%1,%2,%3,%4")
      .arg(QString::number(ui->checkBox_useSysTime->isChecked() ? 1 : 0),
           ui->dateTimeEdit->dateTime().toString(QStringLiteral("yyyy-MM-dd-hh:mm:ss")),
           QString::number(ui->lineEdit_leap_sec->text().toInt()), QString::number(ui->lineEdit_timeAcy->text().toInt()));
}

void AGNSS_TimeWidget::on_checkBox_useSysTime_stateChanged(int state) {
  ui->dateTimeEdit->setDateTime(QDateTime::currentDateTimeUtc());
  ui->dateTimeEdit->setEnabled(state == Qt::Unchecked);
}
