// The connection dialog "Device Information": the user picks a serial port with its model and line settings,
// or a recorded file with its replay mode. The choice is handed over as one `device_param_s` and three
// signals; the model, port, baud rate, page and file path are remembered in group "COMPORT" of the settings.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QMap>
#include <QStringList>
#include <functional>

#include "device_param.h"
#include "serial_port_list.h"

class DeviceChangeNotifier;

namespace Ui {
class device_info;
}

class device_info : public QDialog, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  using PortLister = std::function<SerialPortList()>;

  explicit device_info(QWidget* parent = nullptr);
  ~device_info() override;

  device_param_s param() const;
  // 0 Serial, 1 File; also turns the page.
  void setStreamType(int index);
  // Checks "Default Mode" and announces it with sigDefaultMode(true).
  void selectDefaultMode();

  // The catalogue's version and serial-number queries by model name: the "VER" text, then the "SN" text of
  // each record of that name (four entries for a name that occurs twice).
  const QMap<QString, QStringList>& asciiQueries() const { return asciiQueryMap; }
  const QMap<QString, QStringList>& hexQueries() const { return hexQueryMap; }

  // Device changes arrive through DeviceChangeNotifier here; this filter only lets every message pass.
  bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

  // Where the port list comes from (by default the system's ports and the extra ones of the environment);
  // an empty lister restores the default. Affects the dialogs built afterwards and every later refresh.
  static void setPortLister(PortLister lister);

 public slots:
  void refreshPorts();

 signals:
  void sigCloseOrOpen(bool open);
  void sigDefaultMode(bool defaultMode);
  void sigGetSetModeConfig(bool defaultMode);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void on_buttonBox_accepted();
  void on_buttonBox_rejected();
  void on_modelBox_currentIndexChanged(const QString& name);
  void on_pushButton_FileSelect_clicked();

 private:
  void loadModels();
  void fillLineSettingBoxes();
  void restoreSettings();
  void collectParam();
  void saveSettings();

  QMap<QString, QString> baudRates;
  Ui::device_info* ui;
  device_param_s currentParam;
  QMap<QString, QStringList> asciiQueryMap;
  QMap<QString, QStringList> hexQueryMap;
  DeviceChangeNotifier* deviceChanges = nullptr;
};
