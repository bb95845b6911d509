// A temporary Config.ini for the firmware front end's tests, and the connected model's name in dv_global;
// both are put back afterwards.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "dv_global.h"

class SettingsFolder {
 public:
  explicit SettingsFolder(const QString& model = QStringLiteral("HXEVB(00)"), dv::module_Info id = dv::module_Info(99)) {
    dv_global* global = dv_global::instance();
    previousConfig = global->configPath();
    previousModel = global->currentModuleStr();
    previousId = global->currentModule();
    global->setConfigPath(folder.filePath(QStringLiteral("Config.ini")));
    setModel(model, id);
  }
  ~SettingsFolder() {
    dv_global* global = dv_global::instance();
    global->setConfigPath(previousConfig);
    global->setCurrnetModuleStr(previousModel);
    global->setCurrnetModule(previousId);
  }
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  void setModel(const QString& model, dv::module_Info id) {
    dv_global::instance()->setCurrnetModuleStr(model);
    dv_global::instance()->setCurrnetModule(id);
  }
  QVariant stored(const QString& key) const {
    return QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).value(key);
  }
  void store(const QString& key, const QVariant& value) const {
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue(key, value);
  }

  // Writes `content` to `name` in the folder (making its sub-folders); the file's path.
  QString write(const QString& name, const QByteArray& content) const {
    QFile file(folder.filePath(name));
    if (!QDir().mkpath(QFileInfo(file).path()) || !file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    return file.fileName();
  }

  QTemporaryDir folder;

 private:
  QString previousConfig;
  QString previousModel;
  dv::module_Info previousId;
};
