// The chipset page of the maker's evaluation board: one firmware file and one of three download rates; shows
// the file's size and CRC and keeps the file and rate per model.
#pragma once

#include "fw_config_base.h"

class QActionGroup;

namespace Ui {
class QFWConfig_GNSSEVB;
}

class QFWConfig_GNSSEVB : public QFWConfigBase {
  Q_OBJECT

 public:
  explicit QFWConfig_GNSSEVB(QWidget* parent = nullptr);
  ~QFWConfig_GNSSEVB() override;

  QStringList arguments(int mode, QString module, QString port, unsigned baud) override;
  QString downloadMode() override;
  unsigned downloadRate() override;
  void setConfigEnabled(bool on) override;
  void loadSettings() override;
  void saveSettings() override;

  // Lets the user pick the image.
  void selectFirmwareFile();
  // Shows the size and CRC of the file; false, changing nothing, when it cannot be read.
  bool showFirmwareInfo(QString path);

 private:
  QString pathKey();
  QString rateKey();

  Ui::QFWConfig_GNSSEVB* ui;
  QActionGroup* rates;
};
