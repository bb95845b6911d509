#include "output_plot.h"

#include <QAction>
#include <QShortcut>
#include <QTimer>
#include <qcustomplot.h>

#include "imu_chart.h"
#include "imu_login_dialog.h"
#include "imu_record_lines.h"
#include "log_to_file_dialog.h"
#include "queued_replot.h"
#include "text_colour.h"
#include "ui_output_plot.h"

namespace {
constexpr int kAxisLabelPointSize = 10;
constexpr int kAxisLabelWeight = 75;
const QColor kBlue(QStringLiteral("#00AAFF"));
const QColor kRed(QStringLiteral("#FF0000"));
const QColor kGreen(QStringLiteral("#00AA00"));
const QColor kBlack(QStringLiteral("#000000"));

QFont axisLabelFont(const QCustomPlot* plot) {
  QFont font = plot->font();
  font.setPointSize(kAxisLabelPointSize);
  font.setWeight(kAxisLabelWeight);
  font.setFamily(QStringLiteral("Microsoft YaHei UI"));
  return font;
}
}  // namespace

OutPutPlot::OutPutPlot(QWidget* parent) : QMainWindow(parent), ui(new Ui::OutPutPlot) {
  ui->setupUi(this);
  for (QCustomPlot* plot : {ui->widget_Acc, ui->widget_Ang}) dropQueuedReplot(plot);
  setWindowTitle(QStringLiteral("IMU Output View"));
  ui->widget_Acc->yAxis->setLabel(QStringLiteral("Acceleration[g]"));
  ui->widget_Ang->yAxis->setLabel(QStringLiteral("Angular rate[°/s]"));
  ui->widget_Ang->yAxis2->setLabel(QStringLiteral("Temperature[℃]"));
  for (QCPAxis* axis : {ui->widget_Acc->yAxis, ui->widget_Ang->yAxis, ui->widget_Ang->yAxis2}) {
    axis->setLabelFont(axisLabelFont(axis->parentPlot()));
  }

  acc = new ImuChart({ui->widget_Acc,
                      ui->comboBox_ACC,
                      ui->doubleSpinBoxACCYRMin,
                      ui->doubleSpinBoxACCYRMax,
                      ui->pushButton_PC,
                      {{"ACC_X", kBlue, {ui->label_XAccMin, ui->label_XAccAvg, ui->label_XAccMax, ui->label_StdevACCX},
                        kImuValueDecimals},
                       {"ACC_Y", kRed, {ui->label_YAccMin, ui->label_YAccAvg, ui->label_YAccMax, ui->label_StdevACCY},
                        kImuValueDecimals},
                       {"ACC_Z", kGreen, {ui->label_ZAccMin, ui->label_ZAccAvg, ui->label_ZAccMax, ui->label_StdevACCZ},
                        kImuValueDecimals}},
                      false,
                      false},
                     ui->widget_Acc);
  ang = new ImuChart({ui->widget_Ang,
                      ui->comboBox_Ang,
                      ui->doubleSpinBoxGYOYRMin,
                      ui->doubleSpinBoxGYOYRMax,
                      ui->pushButton_PCA,
                      {{"GYO_X ", kBlue, {ui->label_XAngMin, ui->label_XAngAvg, ui->label_XAngMax, ui->label_StdevGYOX},
                        kImuValueDecimals},
                       {"GYO_Y ", kRed, {ui->label_YAngMin, ui->label_YAngAvg, ui->label_YAngMax, ui->label_StdevGYOY},
                        kImuValueDecimals},
                       {"GYO_Z ", kGreen, {ui->label_ZAngMin, ui->label_ZAngAvg, ui->label_ZAngMax, ui->label_StdevGYOZ},
                        kImuValueDecimals},
                       {"Temperature", kBlack, {ui->label_TMin, ui->label_TAvg, ui->label_TMax, nullptr},
                        kImuTemperatureDecimals}},
                      true,
                      true},
                     this);
  // Through the palette: a style sheet on each of these three dozen widgets was parsed and polished for each
  // view at start-up.
  const struct {
    QColor colour;
    QVector<QWidget*> widgets;
  } channelTexts[] = {
      {kBlue,
       {ui->checkBox_Xa, ui->label, ui->label_XAccMin, ui->label_XAccAvg, ui->label_XAccMax, ui->label_StdevACCX,
        ui->checkBox_rX, ui->label_31, ui->label_XAngMin, ui->label_XAngAvg, ui->label_XAngMax, ui->label_StdevGYOX}},
      {kRed,
       {ui->checkBox_Ya, ui->label_2, ui->label_YAccMin, ui->label_YAccAvg, ui->label_YAccMax, ui->label_StdevACCY,
        ui->checkBox_rY, ui->label_17, ui->label_YAngMin, ui->label_YAngAvg, ui->label_YAngMax, ui->label_StdevGYOY}},
      {kGreen,
       {ui->checkBox_Za, ui->label_3, ui->label_ZAccMin, ui->label_ZAccAvg, ui->label_ZAccMax, ui->label_StdevACCZ,
        ui->checkBox_rZ, ui->label_19, ui->label_ZAngMin, ui->label_ZAngAvg, ui->label_ZAngMax, ui->label_StdevGYOZ}},
  };
  for (const auto& channel : channelTexts) {
    for (QWidget* widget : channel.widgets) colourText(widget, channel.colour);
  }

  intakeTimer = new QTimer(this);
  connect(intakeTimer, &QTimer::timeout, this, &OutPutPlot::timeToRePlot);
  connect(acc->timer, &QTimer::timeout, this, &OutPutPlot::timeToRePlotAcc);
  connect(ang->timer, &QTimer::timeout, this, &OutPutPlot::timeToRePlotAng);
  connect(acc->clearAction, &QAction::triggered, this, &OutPutPlot::OnClearActionAcc);
  connect(ang->clearAction, &QAction::triggered, this, &OutPutPlot::OnClearActionAng);
  connect(acc->refreshAction, &QAction::triggered, this, &OutPutPlot::OnResetActionAcc);
  connect(ang->refreshAction, &QAction::triggered, this, &OutPutPlot::OnResetActionAng);
  connect(ui->widget_Acc, &QCustomPlot::mouseMove, this, &OutPutPlot::accMoveMouseEvent);
  connect(ui->widget_Ang, &QCustomPlot::mouseMove, this, &OutPutPlot::angMoveMouseEvent);
  connect(acc->comparisonAction, &QAction::triggered, this, &OutPutPlot::OnAccDatarComparisonAction);
  connect(ang->comparisonAction, &QAction::triggered, this, &OutPutPlot::OnAngDatarComparisonAction);

  accessDialog = new IMULoginDialog;
  connect(accessDialog, &IMULoginDialog::validationIMU, this, &OutPutPlot::getVerificationIMU);
  accessShortcut = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_O), this, nullptr, nullptr, Qt::WindowShortcut);
  connect(accessShortcut, &QShortcut::activated, this, &OutPutPlot::openAnotherWindow);
  resetRangeControls();

  logPanel = new LogToFileDialog(this);
  ui->gridLayout_5->addWidget(logPanel);
  ui->groupBox_RecordLog->hide();
  connect(this, &OutPutPlot::getLogDataExcel, logPanel, &LogToFileDialog::getParseData);
  logPanel->stopRecording();
  ui->label_OutputRate->hide();
  ui->label_SS->hide();
}

OutPutPlot::~OutPutPlot() {
  delete accessDialog;
  delete ui;
}

void OutPutPlot::getParseDataHEX(LUMO_RBX_SEN_IMU msg) {
  pendingSamples.append({msg.timestamp,
                         {msg.acc_x, msg.acc_y, msg.acc_z},
                         {msg.gyro_x, msg.gyro_y, msg.gyro_z, msg.temperature}});
  emit getLogDataExcel(msg);
}

// The window sizes cannot change within one drain, so trimming once at its end keeps what trimming after
// every sample would.
void OutPutPlot::timeToRePlot() {
  if (pendingSamples.isEmpty()) return;
  for (const PendingSample& sample : qAsConst(pendingSamples)) {
    const auto stamp = static_cast<qint64>(sample.timestamp);
    sampleCounter += 1;
    const double accelerations[] = {sample.accelerations[0], sample.accelerations[1], sample.accelerations[2]};
    acc->append(sampleCounter, stamp, accelerations);
    const double rates[] = {sample.rates[0], sample.rates[1], sample.rates[2], sample.rates[3]};
    ang->append(sampleCounter, stamp, rates);
  }
  acc->trim();
  ang->trim();
  pendingSamples.clear();
}

void OutPutPlot::timeToRePlotAcc() { acc->replot(); }
void OutPutPlot::timeToRePlotAng() { ang->replot(); }
void OutPutPlot::accMoveMouseEvent(QMouseEvent* event) { acc->hover(event, this); }
void OutPutPlot::angMoveMouseEvent(QMouseEvent* event) { ang->hover(event, this); }

// The action stays checkable; its checked state switches the comparison tooltip on and off.
void OutPutPlot::OnAccDatarComparisonAction() { acc->comparisonAction->setCheckable(true); }
void OutPutPlot::OnAngDatarComparisonAction() { ang->comparisonAction->setCheckable(true); }

void OutPutPlot::OnClearActionAcc() { acc->clearCurves(); }
void OutPutPlot::OnClearActionAng() { ang->clearCurves(); }
void OutPutPlot::OnResetActionAcc() { acc->resetZoom(); }
void OutPutPlot::OnResetActionAng() { ang->resetZoom(); }
void OutPutPlot::on_pushButton_clicked() { acc->resetZoom(); }
void OutPutPlot::on_pushButton_a_clicked() { ang->resetZoom(); }
void OutPutPlot::on_pushButton_PC_clicked() { acc->togglePause(); }
void OutPutPlot::on_pushButton_PCA_clicked() { ang->togglePause(); }

void OutPutPlot::openAnotherWindow() { accessDialog->show(); }
void OutPutPlot::getVerificationIMU() { setRangeControlsVisible(true); }

void OutPutPlot::clearPlots() {
  sampleCounter = 0;
  acc->restart();
  ang->restart();
  intakeTimer->start(kIntakeIntervalMs);
}

void OutPutPlot::resetRangeControls() {
  setRangeControlsVisible(false);
  ui->doubleSpinBoxGYOYRMin->setValue(-kGyroRangeLimit);
  ui->doubleSpinBoxGYOYRMax->setValue(kGyroRangeLimit);
  ui->doubleSpinBoxACCYRMin->setValue(-kAccRangeLimit);
  ui->doubleSpinBoxACCYRMax->setValue(kAccRangeLimit);
}

void OutPutPlot::setRangeControlsVisible(bool visible) {
  for (QWidget* widget : {static_cast<QWidget*>(ui->labelGYOYR), static_cast<QWidget*>(ui->labelACCYR),
                          static_cast<QWidget*>(ui->doubleSpinBoxGYOYRMin), static_cast<QWidget*>(ui->doubleSpinBoxGYOYRMax),
                          static_cast<QWidget*>(ui->doubleSpinBoxACCYRMin), static_cast<QWidget*>(ui->doubleSpinBoxACCYRMax)}) {
    widget->setVisible(visible);
  }
}

void OutPutPlot::on_checkBox_Xa_clicked() { acc->setGraphVisible(0, ui->checkBox_Xa->isChecked()); }
void OutPutPlot::on_checkBox_Ya_clicked() { acc->setGraphVisible(1, ui->checkBox_Ya->isChecked()); }
void OutPutPlot::on_checkBox_Za_clicked() { acc->setGraphVisible(2, ui->checkBox_Za->isChecked()); }
void OutPutPlot::on_checkBox_rX_clicked() { ang->setGraphVisible(0, ui->checkBox_rX->isChecked()); }
void OutPutPlot::on_checkBox_rY_clicked() { ang->setGraphVisible(1, ui->checkBox_rY->isChecked()); }
void OutPutPlot::on_checkBox_rZ_clicked() { ang->setGraphVisible(2, ui->checkBox_rZ->isChecked()); }
void OutPutPlot::on_checkBox_Te_clicked() { ang->setGraphVisible(3, ui->checkBox_Te->isChecked()); }

void OutPutPlot::on_actionRecord_Log_triggered() {
  ui->groupBox_RecordLog->setVisible(ui->groupBox_RecordLog->isHidden());
}
