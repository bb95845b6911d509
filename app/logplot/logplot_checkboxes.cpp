// The Signals tab's check boxes: a curve box shows or hides its curve and its side-panel row, "Enable"
// switches every curve with data, and the three line boxes their lines.
#include <QCheckBox>
#include <qcustomplot.h>

#include "logplot_mainwindow.h"
#include "ui_logPlot_MainWindow.h"

void logPlot_MainWindow::onCurveBoxClicked(int index) {
  styleCurveCheckbox(curveCheckBoxes[index], index, cnoLabels[index], avgLabels[index], maxLabels[index],
                     minLabels[index], swatchLabels[index]);
  ui->customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void logPlot_MainWindow::onAuxiliaryBoxClicked(QCheckBox* box, int graph) {
  ui->customPlot->graph(graph)->setVisible(box->isChecked());
  ui->customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void logPlot_MainWindow::on_checkBox_ALL_clicked() {
  const bool all = ui->checkBox_ALL->isChecked();
  for (QCheckBox* box : curveCheckBoxes) box->setChecked(all && box->isEnabled());
  applyCurveVisibility();
}

void logPlot_MainWindow::on_checkBox_BlackLine_clicked() {
  onAuxiliaryBoxClicked(ui->checkBox_BlackLine, logplot::kThresholdGraph);
}

void logPlot_MainWindow::on_checkBox_Status_clicked() {
  onAuxiliaryBoxClicked(ui->checkBox_Status, logplot::kStatusGraph);
}

void logPlot_MainWindow::on_checkBox_GrandMean_clicked() {
  grandMeanChosen = true;
  onAuxiliaryBoxClicked(ui->checkBox_GrandMean, logplot::kTotalGraph);
}

void logPlot_MainWindow::on_checkBox_GPALL_clicked() { onCurveBoxClicked(0); }
void logPlot_MainWindow::on_checkBox_GPSL1CA_clicked() { onCurveBoxClicked(1); }
void logPlot_MainWindow::on_checkBox_GPSL1PY_clicked() { onCurveBoxClicked(2); }
void logPlot_MainWindow::on_checkBox_GPSL1M_clicked() { onCurveBoxClicked(3); }
void logPlot_MainWindow::on_checkBox_GPSL2PY_clicked() { onCurveBoxClicked(4); }
void logPlot_MainWindow::on_checkBox_GPSL2CM_clicked() { onCurveBoxClicked(5); }
void logPlot_MainWindow::on_checkBox_GPSL2CL_clicked() { onCurveBoxClicked(6); }
void logPlot_MainWindow::on_checkBox_GPSL5I_clicked() { onCurveBoxClicked(7); }
void logPlot_MainWindow::on_checkBox_GPSL5Q_clicked() { onCurveBoxClicked(8); }
void logPlot_MainWindow::on_checkBox_GLALL_clicked() { onCurveBoxClicked(9); }
void logPlot_MainWindow::on_checkBox_GLG1CA_clicked() { onCurveBoxClicked(10); }
void logPlot_MainWindow::on_checkBox_GLG1P_clicked() { onCurveBoxClicked(11); }
void logPlot_MainWindow::on_checkBox_GLG2CA_clicked() { onCurveBoxClicked(12); }
void logPlot_MainWindow::on_checkBox_GLG2P_clicked() { onCurveBoxClicked(13); }
void logPlot_MainWindow::on_checkBox_GAALL_clicked() { onCurveBoxClicked(14); }
void logPlot_MainWindow::on_checkBox_GaE5a_clicked() { onCurveBoxClicked(15); }
void logPlot_MainWindow::on_checkBox_GaE5b_clicked() { onCurveBoxClicked(16); }
void logPlot_MainWindow::on_checkBox_GaE5ab_clicked() { onCurveBoxClicked(17); }
void logPlot_MainWindow::on_checkBox_GaE6A_clicked() { onCurveBoxClicked(18); }
void logPlot_MainWindow::on_checkBox_GaE6BC_clicked() { onCurveBoxClicked(19); }
void logPlot_MainWindow::on_checkBox_GaL1A_clicked() { onCurveBoxClicked(20); }
void logPlot_MainWindow::on_checkBox_GaL1BC_clicked() { onCurveBoxClicked(21); }
void logPlot_MainWindow::on_checkBox_GBALL_clicked() { onCurveBoxClicked(22); }
void logPlot_MainWindow::on_checkBox_BDSB1I_clicked() { onCurveBoxClicked(23); }
void logPlot_MainWindow::on_checkBox_BDSB1Q_clicked() { onCurveBoxClicked(24); }
void logPlot_MainWindow::on_checkBox_BDSB1C_clicked() { onCurveBoxClicked(25); }
void logPlot_MainWindow::on_checkBox_BDSB1A_clicked() { onCurveBoxClicked(26); }
void logPlot_MainWindow::on_checkBox_BDSB2a_clicked() { onCurveBoxClicked(27); }
void logPlot_MainWindow::on_checkBox_BDSB2b_clicked() { onCurveBoxClicked(28); }
void logPlot_MainWindow::on_checkBox_BDSB2ab_clicked() { onCurveBoxClicked(29); }
void logPlot_MainWindow::on_checkBox_BDSB3I_clicked() { onCurveBoxClicked(30); }
void logPlot_MainWindow::on_checkBox_BDSB3Q_clicked() { onCurveBoxClicked(31); }
void logPlot_MainWindow::on_checkBox_BDSB3A_clicked() { onCurveBoxClicked(32); }
void logPlot_MainWindow::on_checkBox_BDSB2I_clicked() { onCurveBoxClicked(33); }
void logPlot_MainWindow::on_checkBox_BDSB2Q_clicked() { onCurveBoxClicked(34); }
void logPlot_MainWindow::on_checkBox_GQALL_clicked() { onCurveBoxClicked(35); }
void logPlot_MainWindow::on_checkBox_GQL1CA_clicked() { onCurveBoxClicked(36); }
void logPlot_MainWindow::on_checkBox_GQL1CD_clicked() { onCurveBoxClicked(37); }
void logPlot_MainWindow::on_checkBox_GQL1CP_clicked() { onCurveBoxClicked(38); }
void logPlot_MainWindow::on_checkBox_GQLIS_clicked() { onCurveBoxClicked(39); }
void logPlot_MainWindow::on_checkBox_GQL2CM_clicked() { onCurveBoxClicked(40); }
void logPlot_MainWindow::on_checkBox_GQL2CL_clicked() { onCurveBoxClicked(41); }
void logPlot_MainWindow::on_checkBox_GQL5I_clicked() { onCurveBoxClicked(42); }
void logPlot_MainWindow::on_checkBox_GQL5Q_clicked() { onCurveBoxClicked(43); }
void logPlot_MainWindow::on_checkBox_GQL6D_clicked() { onCurveBoxClicked(44); }
void logPlot_MainWindow::on_checkBox_GQL6E_clicked() { onCurveBoxClicked(45); }
void logPlot_MainWindow::on_checkBox_GIALL_clicked() { onCurveBoxClicked(46); }
void logPlot_MainWindow::on_checkBox_GIL5SPS_clicked() { onCurveBoxClicked(47); }
void logPlot_MainWindow::on_checkBox_GISSPS_clicked() { onCurveBoxClicked(48); }
void logPlot_MainWindow::on_checkBox_GIL5RS_clicked() { onCurveBoxClicked(49); }
void logPlot_MainWindow::on_checkBox_GISRS_clicked() { onCurveBoxClicked(50); }
void logPlot_MainWindow::on_checkBox_GIL1SPS_clicked() { onCurveBoxClicked(51); }
void logPlot_MainWindow::on_checkBox_WAAS_clicked() { onCurveBoxClicked(52); }
void logPlot_MainWindow::on_checkBox_SDCM_clicked() { onCurveBoxClicked(53); }
void logPlot_MainWindow::on_checkBox_EGNOS_clicked() { onCurveBoxClicked(54); }
void logPlot_MainWindow::on_checkBox_BDSBAS_clicked() { onCurveBoxClicked(55); }
void logPlot_MainWindow::on_checkBox_MSAS_clicked() { onCurveBoxClicked(56); }
void logPlot_MainWindow::on_checkBox_GAGAN_clicked() { onCurveBoxClicked(57); }
