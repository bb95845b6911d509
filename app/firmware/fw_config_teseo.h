// The chipset pages of Teseo modules (STA8089, STA8100, STA9100): one firmware image with its size and CRC, a
// flash area, a download rate and, where the chip has one, the recovery option. The three pages share their
// form and behaviour and differ in the areas they offer and the mode they pass to the flasher.
#pragma once

#include <QSize>

#include "fw_config_base.h"

class QActionGroup;

namespace Ui {
class QFWConfig_Teseo;
}

class QFWConfig_Teseo : public QFWConfigBase {
  Q_OBJECT

 public:
  ~QFWConfig_Teseo() override;

  QStringList arguments(int mode, QString module, QString port, unsigned baud) override;
  QString downloadMode() override;
  unsigned downloadRate() override;
  void setConfigEnabled(bool on) override;
  void loadSettings() override;
  void saveSettings() override;

  // Lets the user pick the image.
  void selectFirmwareFile();
  // Takes `path` as the chosen image and shows its size and CRC; false, changing nothing, when the page
  // refuses its name.
  bool useFirmwareFile(const QString& path);

 protected:
  struct Look {
    const char* className;
    QSize size;
    bool gnssDownload;    // the STA9100's only area
    bool underscoreTexts; // action texts spelt with underscores
  };

  QFWConfig_Teseo(const Look& look, QWidget* parent);

  // The value after "-b".
  virtual QString baudItem(unsigned baud);
  // What tells the flasher how to load: "-t" with recovery or normal unless a page says otherwise.
  virtual QStringList modeItems();
  // Whether an image of this name may be chosen (after saying why not).
  virtual bool acceptsFileName(const QString& name);
  void setOptionsShown(bool shown);

  Ui::QFWConfig_Teseo* ui;
  QActionGroup* areas;
  QActionGroup* rates;
};

class QFWConfig_ST8089 : public QFWConfig_Teseo {
  Q_OBJECT

 public:
  explicit QFWConfig_ST8089(QWidget* parent = nullptr);
};

class QFWConfig_ST8100 : public QFWConfig_Teseo {
  Q_OBJECT

 public:
  explicit QFWConfig_ST8100(QWidget* parent = nullptr);

 protected:
  QStringList modeItems() override;
  bool acceptsFileName(const QString& name) override;

 private:
  // Modules with a choice of flash area.
  const QList<int> areaModules;
  bool areaModule() const;
};

class QFWConfig_ST9100 : public QFWConfig_Teseo {
  Q_OBJECT

 public:
  explicit QFWConfig_ST9100(QWidget* parent = nullptr);

 protected:
  QString baudItem(unsigned baud) override;
  QStringList modeItems() override;
};
