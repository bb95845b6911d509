// The RTCM monitor: decodes the correction stream the NTRIP client receives into a decoder of its own and shows
// the reference station, the signals per system, the distance to the uploaded position and the observations.
// Nothing it decodes goes anywhere else.
#pragma once

#include <QDialog>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include "lumo_rtk_records.h"

namespace Ui {
class Monitor_Dialog;
}

class Monitor_Dialog : public QDialog {
  Q_OBJECT

 public:
  explicit Monitor_Dialog(QWidget* parent = nullptr);
  ~Monitor_Dialog() override;

  // The last GGA sentence uploaded to the caster.
  void setGGA(const QString& gga);
  // The crawler's station file: each decoded epoch adds a row while it exists.
  QFile& stationFile() { return stationInfoFile; }

 public slots:
  void parseData(const QByteArray& bytes);
  void refresh_UI();
  void init_Data();
  void on_Type_currentIndexChanged(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void initialiseDecoder();
  void fillTable();
  void updateBasicTable();
  void updateObsTable();
  void setupObsHeader();

  Ui::Monitor_Dialog* ui;
  QFile stationInfoFile;
  int currentView = 0;
  QTimer refreshTimer;
  QStringList headerLabels;
  QString ggaText;
  // A decoder whose initialisation failed has no arrays: it is neither fed nor read.
  bool decoderReady = false;
  LUMO_RTCM_S rtcm;
};
