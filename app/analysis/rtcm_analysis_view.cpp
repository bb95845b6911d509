#include "rtcm_analysis_view.h"

#include "analysis_worker.h"
#include "background_thread.h"
#include "dv_global.h"
#include "report_format.h"
#include "ui_rtcm_analysis_view.h"

#include <QPlainTextEdit>

Q_DECLARE_METATYPE(dv::rtcm_stas_param*)

namespace {

constexpr int kTypeLabelWidth = 20, kThresholdLabelWidth = 40;
constexpr int kRows = 5;
constexpr int kTruthRow = 2;

// The path rows in form order: rover, base, truth, scene, report folder.
struct PathRow {
  const char* filter;  // null: a folder
  std::string dv::rtcm_stas_param::*run;
  QString QRTCM_Analysis_Param::*form;
};
const PathRow kPathRows[kRows] = {
    {"Rover Station (*)", &dv::rtcm_stas_param::rover_path, &QRTCM_Analysis_Param::rover_path},
    {"Base Station (*)", &dv::rtcm_stas_param::base_path, &QRTCM_Analysis_Param::base_path},
    {"NMEA Truth (*)", &dv::rtcm_stas_param::truth_path, &QRTCM_Analysis_Param::truth_path},
    {"Scene path (*.json)", &dv::rtcm_stas_param::scene_path, &QRTCM_Analysis_Param::scene_path},
    {nullptr, &dv::rtcm_stas_param::report_dir, &QRTCM_Analysis_Param::report_dir},
};

struct ThresholdRow {
  bool dv::rtcm_stas_limits::*runFlag;
  double dv::rtcm_stas_limits::*runValue;
  bool QRTCM_Analysis_Param::*formFlag;
  double QRTCM_Analysis_Param::*formValue;
};
const ThresholdRow kThresholdRows[kRows] = {
    {&dv::rtcm_stas_limits::carrier_residual_enable, &dv::rtcm_stas_limits::carrier_residual_max,
     &QRTCM_Analysis_Param::carrier_residual_enable, &QRTCM_Analysis_Param::carrier_residual_max},
    {&dv::rtcm_stas_limits::pseudo_residual_enable, &dv::rtcm_stas_limits::pseudo_residual_max,
     &QRTCM_Analysis_Param::pseudo_residual_enable, &QRTCM_Analysis_Param::pseudo_residual_max},
    {&dv::rtcm_stas_limits::snr_enable, &dv::rtcm_stas_limits::snr_min, &QRTCM_Analysis_Param::snr_enable,
     &QRTCM_Analysis_Param::snr_min},
    {&dv::rtcm_stas_limits::azimuth_enable, &dv::rtcm_stas_limits::azimuth_min, &QRTCM_Analysis_Param::azimuth_enable,
     &QRTCM_Analysis_Param::azimuth_min},
    {&dv::rtcm_stas_limits::elevation_enable, &dv::rtcm_stas_limits::elevation_min,
     &QRTCM_Analysis_Param::elevation_enable, &QRTCM_Analysis_Param::elevation_min},
};

}  // namespace

QRTCM_Analysis::QRTCM_Analysis(QWidget* parent, std::unique_ptr<AnalysisPrompt> prompt, const QString& settingsPath)
    : QWidget(parent),
      ui(std::make_unique<Ui::QRTCM_Analysis>()),
      prompt(prompt ? std::move(prompt) : std::make_unique<DialogPrompt>()),
      settings(settingsPath.isEmpty() ? dv_global::instance()->configPath() : settingsPath, QSettings::IniFormat) {
  registerAnalysisParam();
  qRegisterMetaType<dv::rtcm_stas_param*>("dv::rtcm_stas_param*");
  runParam = std::make_unique<dv::rtcm_stas_param>();
  worker = new QRTCM_Analysis_Worker;
  worker->moveToThread(&workerThread);
  startProgramThread(workerThread);
  connect(this, &QRTCM_Analysis::run_w, worker, &QRTCM_Analysis_Worker::run_td);
  formParam = loadAnalysisParam(settings);

  ui->setupUi(this);
  logView = ui->logView;
  ui->analysisTypeLabel->setText(ui->analysisTypeLabel->text().leftJustified(kTypeLabelWidth));
  connect(ui->analysisTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &QRTCM_Analysis::onTypeChanged, Qt::DirectConnection);
  const QList<QLineEdit*> edits = {ui->roverEdit, ui->baseEdit, ui->truthEdit, ui->sceneEdit, ui->reportEdit};
  const QList<QPushButton*> buttons = {ui->roverButton, ui->baseButton, ui->truthButton, ui->sceneButton,
                                       ui->reportButton};
  for (int row = 0; row < kRows; ++row) {
    edits[row]->setText(formParam.*kPathRows[row].form);
    (*runParam).*kPathRows[row].run = edits[row]->text().toLocal8Bit().toStdString();
    connect(buttons[row], &QPushButton::clicked, this, [this, row] { choosePath(row); });
  }
  const QList<QCheckBox*> checks = {ui->carrierCheck, ui->pseudoCheck, ui->snrCheck, ui->azimuthCheck,
                                    ui->elevationCheck};
  const QList<QSpinBox*> spins = {ui->carrierSpin, ui->pseudoSpin, ui->snrSpin, ui->azimuthSpin, ui->elevationSpin};
  for (int row = 0; row < kRows; ++row) {
    checks[row]->setText(checks[row]->text().leftJustified(kThresholdLabelWidth));
    checks[row]->setChecked(formParam.*kThresholdRows[row].formFlag);
    spins[row]->setValue(static_cast<int>(formParam.*kThresholdRows[row].formValue));
  }
  ui->satellitesEdit->setText(formParam.satellites_text);
  ui->analysisTypeCombo->setCurrentIndex(formParam.type);
  connect(ui->runButton, &QPushButton::clicked, this, &QRTCM_Analysis::onRun);
  connect(worker, &QRTCM_Analysis_Worker::progressChanged, this, &QRTCM_Analysis::onProgress);
  connect(worker, &QRTCM_Analysis_Worker::messageChanged, this, &QRTCM_Analysis::onMessage);
  connect(worker, &QRTCM_Analysis_Worker::runFinished, this, &QRTCM_Analysis::onRunFinished);
}

QRTCM_Analysis::~QRTCM_Analysis() {
  // A run in progress ends first: it uses the run record.
  workerThread.quit();
  workerThread.wait();
  delete worker;
}

void QRTCM_Analysis::store() { storeAnalysisParam(settings, formParam); }

void QRTCM_Analysis::onTypeChanged(int index) {
  if (index == rtcm_analysis::Dynamic || index == rtcm_analysis::ZeroBaseLine) {
    const bool truth = index == rtcm_analysis::Dynamic;
    ui->truthEdit->setEnabled(truth);
    ui->truthButton->setEnabled(truth);
  }
  formParam.type = index;
  store();
}

void QRTCM_Analysis::choosePath(int row) {
  const QList<QLineEdit*> edits = {ui->roverEdit, ui->baseEdit, ui->truthEdit, ui->sceneEdit, ui->reportEdit};
  const QString caption = tr("Select File");
  const QString path = kPathRows[row].filter ? prompt->openFile(this, caption, QString(), kPathRows[row].filter)
                                             : prompt->existingDirectory(this, caption);
  edits[row]->setText(path);
  (*runParam).*kPathRows[row].run = edits[row]->text().toLocal8Bit().toStdString();
  formParam.*kPathRows[row].form = edits[row]->text();
  store();
}

void QRTCM_Analysis::setInputsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->analysisTypeCombo, ui->runButton, ui->roverEdit, ui->roverButton, ui->baseEdit, ui->baseButton,
           ui->sceneEdit, ui->sceneButton, ui->reportEdit, ui->reportButton, ui->carrierCheck, ui->carrierSpin,
           ui->pseudoCheck, ui->pseudoSpin, ui->snrCheck, ui->snrSpin, ui->azimuthCheck, ui->azimuthSpin,
           ui->elevationCheck, ui->elevationSpin, ui->satellitesCheck, ui->satellitesEdit}) {
    w->setEnabled(enabled);
  }
  const bool truth = enabled && ui->analysisTypeCombo->currentIndex() != rtcm_analysis::ZeroBaseLine;
  ui->truthEdit->setEnabled(truth);
  ui->truthButton->setEnabled(truth);
}

void QRTCM_Analysis::onRun() {
  setInputsEnabled(false);
  const int type = ui->analysisTypeCombo->currentIndex();
  runParam->type = formParam.type = type;
  // Typed paths count as chosen ones.
  const QList<QLineEdit*> edits = {ui->roverEdit, ui->baseEdit, ui->truthEdit, ui->sceneEdit, ui->reportEdit};
  for (int row = 0; row < kRows; ++row) {
    (*runParam).*kPathRows[row].run = edits[row]->text().toLocal8Bit().toStdString();
    formParam.*kPathRows[row].form = edits[row]->text();
  }
  const QList<QCheckBox*> checks = {ui->carrierCheck, ui->pseudoCheck, ui->snrCheck, ui->azimuthCheck,
                                    ui->elevationCheck};
  const QList<QSpinBox*> spins = {ui->carrierSpin, ui->pseudoSpin, ui->snrSpin, ui->azimuthSpin, ui->elevationSpin};
  for (int row = 0; row < kRows; ++row) {
    runParam->limits.*kThresholdRows[row].runFlag = formParam.*kThresholdRows[row].formFlag = checks[row]->isChecked();
    runParam->limits.*kThresholdRows[row].runValue = formParam.*kThresholdRows[row].formValue = spins[row]->value();
  }
  runParam->satellites_enable = ui->satellitesCheck->isChecked();
  formParam.satellites_text = ui->satellitesEdit->text();
  if (runParam->satellites_enable) {
    runParam->satellites.clear();
    for (const QString& piece : ui->satellitesEdit->text().split('-')) {
      runParam->satellites.push_back(piece.trimmed().toUtf8().toStdString());
    }
  }
  store();
  emit run_w(runParam.get());
}

void QRTCM_Analysis::onProgress(double progress_, const QString& txt) {
  const double x = progress_ * kPercent;
  ui->progressBar->setValue(static_cast<int>(x));
  ui->progressBar->setFormat(tr("%2 progress : %1%").arg(QString::number(x, 'f', 1)).arg(txt));
}

void QRTCM_Analysis::onMessage(const QString& msg) { logView->appendPlainText(msg); }

void QRTCM_Analysis::onRunFinished() { setInputsEnabled(true); }
