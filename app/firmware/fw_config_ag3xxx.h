// The chipset page of AG3335 and AG3352 modules: the images of a package's download list in a table with a
// check box each, and the download rate; a start passes the package folder, the list, the checked images and
// the download agent that matches the chip and rate.
#pragma once

#include "flash_download_config.h"
#include "fw_config_base.h"

class QActionGroup;
class CheckableImageTable;

namespace Ui {
class QFWConfig_AG3xxx;
}

class QFWConfig_AG3xxx : public QFWConfigBase {
  Q_OBJECT

 public:
  explicit QFWConfig_AG3xxx(QWidget* parent = nullptr);
  ~QFWConfig_AG3xxx() override;

  QStringList arguments(int mode, QString module, QString port, unsigned baud) override;
  QString downloadMode() override;
  unsigned downloadRate() override;
  void setConfigEnabled(bool on) override;
  void loadSettings() override;
  void saveSettings() override;

  FlashDownloadConfig readConfigFile(QString path);
  // Fills the table; a list without entries leaves it as it is.
  void showConfig(const FlashDownloadConfig& config);
  // Lets the user pick the download list.
  void selectConfigFile();

 private:
  QString daFile(int mode) const;
  QString pathKey();
  QString rateKey();

  Ui::QFWConfig_AG3xxx* ui;
  CheckableImageTable* table;
  QActionGroup* rates;
};
