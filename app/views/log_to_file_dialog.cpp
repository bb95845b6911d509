#include "log_to_file_dialog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include "dv_global.h"
#include "imu_record_lines.h"
#include "ui_log_to_file_dialog.h"

namespace {
const QString kFolderKey = QStringLiteral("Elevation");
}

LogToFileDialog::LogToFileDialog(QWidget* parent) : QDialog(parent), ui(new Ui::LogToFileDialog) {
  ui->setupUi(this);
  setWindowTitle(QStringLiteral("Record Log"));
  writeTimer = new QTimer(this);
  connect(writeTimer, &QTimer::timeout, this, &LogToFileDialog::timeToRePlotIMU);
  loadSavedFolder();
  ui->lineEditLogFile->setPlaceholderText(defaultImuRecordName(QDateTime::currentDateTime()));
}

LogToFileDialog::~LogToFileDialog() { delete ui; }

QString LogToFileDialog::folderSettingsPath() {
  return QFileInfo(dv_global::instance()->configPath()).dir().filePath(QStringLiteral("FullPath.ini"));
}

void LogToFileDialog::getParseData(LUMO_RBX_SEN_IMU msg) {
  if (recording) recordBuffer.push_back(msg);
}

void LogToFileDialog::timeToRePlotIMU() { writeBuffered(); }

void LogToFileDialog::stopRecording() {
  writeTimer->stop();
  writeBuffered();
  ui->lineEditLogFile->clear();
  loadSavedFolder();
  ui->lineEditLogFile->setPlaceholderText(defaultImuRecordName(QDateTime::currentDateTime()));
  setRecording(false);
}

void LogToFileDialog::on_pushButtonBrowse_clicked() {
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Select a file save path..."), QStringLiteral("./"),
                                                           QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return;
  ui->lineEditFP->setText(folder);
  QSettings(folderSettingsPath(), QSettings::IniFormat).setValue(kFolderKey, ui->lineEditFP->text());
}

void LogToFileDialog::on_pushButtonStartPause_clicked() {
  if (ui->lineEditFP->text().isEmpty()) {
    QMessageBox::warning(this, tr("Warning"), tr("Full path cannot be empty!"), QMessageBox::Ok);
    return;
  }
  if (!recording) {
    if (ui->lineEditLogFile->text().isEmpty()) ui->lineEditLogFile->setText(ui->lineEditLogFile->placeholderText());
    setRecording(true);
    writeTimer->start(kWriteIntervalMs);
  } else {
    setRecording(false);
    writeTimer->stop();
    writeBuffered();
  }
}

void LogToFileDialog::on_pushButtonClose_clicked() { stopRecording(); }

void LogToFileDialog::on_lineEditLogFile_textChanged(const QString&) {
  headerWritten = false;
  recordBuffer.clear();
}

// A batch stops at its first failed record: one warning per batch, the rest of it dropped. The batch is taken
// out of the buffer first: records still arrive while a warning box runs its own event loop.
void LogToFileDialog::writeBuffered() {
  std::vector<LUMO_RBX_SEN_IMU> batch;
  batch.swap(recordBuffer);
  for (const LUMO_RBX_SEN_IMU& sample : batch) {
    if (!writeRecord(sample)) {
      recordBuffer.clear();
      break;
    }
  }
}

// Each record opens, appends and closes, so every line of a batch is on disk when the batch ends. A failed
// open or write ends the recording.
bool LogToFileDialog::writeRecord(const LUMO_RBX_SEN_IMU& sample) {
  QFile file(ui->lineEditFP->text() + QLatin1Char('/') + ui->lineEditLogFile->text());
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
  if (written) {
    QTextStream out(&file);
    if (!headerWritten) {
      const QStringList header = imuRecordHeaderLines(
          QDateTime::currentDateTime(), {firmwareVersion, serialNumber, gyroFilter, accFilter, dataRate});
      for (const QString& line : header) out << line << '\n';
    }
    out << imuRecordDataLine(sample) << '\n';
    out.flush();
    file.close();
    written = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
  }
  if (!written) {
    qDebug("Open failed.");
    writeTimer->stop();
    QMessageBox::warning(this, tr("Warning"), tr("Open file failed!"), QMessageBox::Ok);
    setRecording(false);
    return false;
  }
  headerWritten = true;
  return true;
}

void LogToFileDialog::loadSavedFolder() {
  ui->lineEditFP->setText(QSettings(folderSettingsPath(), QSettings::IniFormat).value(kFolderKey).toString());
}

void LogToFileDialog::setRecording(bool on) {
  recording = on;
  ui->pushButtonStartPause->setText(on ? tr("Pause") : tr("Start"));
  ui->lineEditLogFile->setReadOnly(on);
  ui->lineEditFP->setReadOnly(on);
  ui->pushButtonBrowse->setEnabled(!on);
}
