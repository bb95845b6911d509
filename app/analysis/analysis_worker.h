// One RTCM quality analysis from start to end on the analysis view's worker thread: names the reports, runs
// the quality check with the detail CSV written as it delivers, writes and saves the workbook, and reports
// progress per phase and messages.
#pragma once

#include "analysis_run.h"

#include <QObject>
#include <QString>

class QRTCM_Analysis_Worker : public QObject {
  Q_OBJECT

 public:
  explicit QRTCM_Analysis_Worker(QObject* parent = nullptr);
  ~QRTCM_Analysis_Worker() override;

 signals:
  void progressChanged(double progress_, QString txt);
  void messageChanged(QString msg);
  void runFinished();

 public slots:
  // The run record stays the caller's; the worker writes its report names into it.
  void run_td(dv::rtcm_stas_param* param);

 private:
  void message(const char* tag, const QString& text);
};
