// The chipset page of the HD modules other than HD8120: one firmware package, sent in user mode or in boot
// mode; the package path is kept per mode.
#pragma once

#include "fw_config_base.h"

namespace Ui {
class QFWConfig_HDCommon;
}

class QFWConfig_HDCommon : public QFWConfigBase {
  Q_OBJECT

 public:
  explicit QFWConfig_HDCommon(QWidget* parent = nullptr);
  ~QFWConfig_HDCommon() override;

  QStringList arguments(int mode, QString module, QString port, unsigned baud) override;
  QString downloadMode() override;
  unsigned downloadRate() override;
  void setConfigEnabled(bool on) override;
  void loadSettings() override;
  void saveSettings() override;

  // Lets the user pick the package.
  void selectFirmwareFile();

 private:
  QString pathKey();

  Ui::QFWConfig_HDCommon* ui;
};
