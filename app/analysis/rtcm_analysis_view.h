// The "RTCM Analysis" view: the analysis type, the recordings, scene file and report folder, five thresholds
// and a satellite selection, kept in the settings; "Run" starts the analysis on the view's worker thread and
// the view follows its progress and messages, locked until the run ends.
#pragma once

#include "analysis_params.h"
#include "analysis_prompt.h"

#include <QSettings>
#include <QThread>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QRTCM_Analysis_Worker;
namespace Ui {
class QRTCM_Analysis;
}

class QRTCM_Analysis : public QWidget {
  Q_OBJECT

 public:
  // The analysis type for the meta-object system, with the values of rtcm_analysis::RtcmAnalysisType.
  enum RtcmAnalysisType { Dynamic = rtcm_analysis::Dynamic, ZeroBaseLine = rtcm_analysis::ZeroBaseLine };
  Q_ENUM(RtcmAnalysisType)

  // settingsPath empty: the program's settings file.
  explicit QRTCM_Analysis(QWidget* parent = nullptr, std::unique_ptr<AnalysisPrompt> prompt = nullptr,
                          const QString& settingsPath = QString());
  // Waits for a run in progress to end, then ends the worker thread.
  ~QRTCM_Analysis() override;

  const dv::rtcm_stas_param& runRecord() const { return *runParam; }

 signals:
  void run_w(dv::rtcm_stas_param* param);

 private slots:
  // What the worker reports, on the GUI thread.
  void onProgress(double progress_, const QString& txt);
  void onMessage(const QString& msg);
  void onRunFinished();

 private:
  void onTypeChanged(int index);
  void choosePath(int row);
  void onRun();
  void setInputsEnabled(bool enabled);
  void store();

  std::unique_ptr<Ui::QRTCM_Analysis> ui;
  std::unique_ptr<AnalysisPrompt> prompt;
  QPlainTextEdit* logView = nullptr;
  std::unique_ptr<dv::rtcm_stas_param> runParam;
  QRTCM_Analysis_Worker* worker = nullptr;
  QThread workerThread;
  QSettings settings;
  const QString settingsKey = kAnalysisSettingsKey;
  QRTCM_Analysis_Param formParam;
};
