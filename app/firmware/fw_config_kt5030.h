// The chipset page of KT5030 modules: Download sends a loader and a firmware, Upgrade one firmware at 460800,
// whose size and CRC the page shows. The three paths are kept per model.
#pragma once

#include "fw_config_base.h"

class QActionGroup;
class QLineEdit;

namespace Ui {
class QFWConfig_KT5030;
}

class QFWConfig_KT5030 : public QFWConfigBase {
  Q_OBJECT

 public:
  explicit QFWConfig_KT5030(QWidget* parent = nullptr);
  ~QFWConfig_KT5030() override;

  QStringList arguments(int mode, QString module, QString port, unsigned baud) override;
  QString downloadMode() override;
  unsigned downloadRate() override;
  void setConfigEnabled(bool on) override;
  void loadSettings() override;
  void saveSettings() override;

  // Shows the size and CRC of the upgrade firmware; false, changing nothing, when it cannot be read.
  bool showFirmwareInfo(QString path);

 private:
  // Puts a chosen file into `edit`; the path, or empty when the dialog was cancelled.
  QString browseInto(QLineEdit* edit);
  QString key(const char* pattern, const char* mode) const;

  Ui::QFWConfig_KT5030* ui;
  QActionGroup* operations;
};
