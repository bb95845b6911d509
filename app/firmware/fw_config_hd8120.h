// The chipset page of HD8120 modules: the images of a package's configuration file in a table with a check box
// each; a start sends the checked master image (type 2), slave image (type 4) or both.
#pragma once

#include "fw_config_base.h"
#include "hd_rom_list.h"

class CheckableImageTable;

namespace Ui {
class QFWConfig_HD8120;
}

class QFWConfig_HD8120 : public QFWConfigBase {
  Q_OBJECT

 public:
  explicit QFWConfig_HD8120(QWidget* parent = nullptr);
  ~QFWConfig_HD8120() override;

  QStringList arguments(int mode, QString module, QString port, unsigned baud) override;
  QString downloadMode() override;
  unsigned downloadRate() override;
  void setConfigEnabled(bool on) override;
  void loadSettings() override;
  void saveSettings() override;

  QList<HdRomEntry> readConfigFile(QString path);
  // Fills the table; an empty list leaves it as it is.
  void showConfig(const QList<HdRomEntry>& entries);
  // Lets the user pick the configuration file.
  void selectConfigFile();

 private:
  QString pathKey();

  Ui::QFWConfig_HD8120* ui;
  CheckableImageTable* table;
};
