// The "NTRIP Caster" view: starts and stops the caster program that ships beside DRAVO2, shows its output and
// keeps the tables of the mount points and clients its log lines announce.
#pragma once

#include <QProcess>
#include <QWidget>

#include "caster_log_lines.h"

namespace Ui {
class NTRIP_Caster_Form;
}

class NTRIP_Caster_Form : public QWidget {
  Q_OBJECT

 public:
  explicit NTRIP_Caster_Form(QWidget* parent = nullptr);
  ~NTRIP_Caster_Form() override;

  bool startCaster();
  // The program the view starts; the one beside DRAVO2 unless a test puts a stand-in there.
  void setCasterProgram(const QString& path) { casterProgram = path; }
  void stopCaster();
  void setInputsEnabled(bool enabled);

 private slots:
  void on_checkBox_clicked();
  void _processing_msg();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void onStandardOutput();
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void applyLogEvent(const CasterLogEvent& event);

  Ui::NTRIP_Caster_Form* ui;
  QProcess casterProcess;
  QString casterProgram;
  CasterLogLines logLines;
  bool stopRequested = false;  // the program's end was asked for, not its own
};
