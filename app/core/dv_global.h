// The program's one settings-and-state object: settings path, shared enumerations, the state of the current
// connection and the two values that cross threads.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>

#include "module_info.h"

class dv_global : public QObject {
  Q_OBJECT

 public:
  enum DataType { Read = 0, Write = 1 };
  Q_ENUM(DataType)

  enum IOType { IOType_None = 0, Uart = 1, File = 2 };
  Q_ENUM(IOType)

  enum EncodingFormat { Bin = 0, Hex = 1, Ascii = 2 };
  Q_ENUM(EncodingFormat)

  enum Protocol { NONE = 0, NMEA = 1, RTCM3 = 2, E2E = 4, RBX = 8, PRVL = 16 };
  Q_ENUM(Protocol)
  Q_DECLARE_FLAGS(Protocols, Protocol)
  Q_FLAG(Protocols)

  static dv_global* instance();
  ~dv_global() override;

  QString configPath() const;
  // Tests and benchmarks point the settings at a folder of their own; the program keeps the default.
  void setConfigPath(const QString& path);
  IOType currentIO() const;
  dv::module_Info currentModule() const;
  QString currentModuleStr() const;
  QString databasePath() const;
  void setDatabasePath(const QString& path);
  bool isParserBusy() const;
  void setParserBusy(bool busy);

  // Last known position, written and read on the GUI thread.
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;

 signals:
  void currentIOChanged(dv_global::IOType io);

 public slots:
  void setCurrentIO(dv_global::IOType io);
  void setCurrnetModule(dv::module_Info module);
  void setCurrnetModuleStr(QString module);

 private:
  dv_global();

  IOType m_currentIO = IOType_None;
  QString m_configPath;
  // The RTCM 3 front end reads the id on the parser thread for every byte.
  std::atomic<int> m_currentModule{dv::module_None};
  QString m_currentModuleStr;
  QString m_databasePath;
  std::atomic<bool> m_parserBusy{false};
};

Q_DECLARE_OPERATORS_FOR_FLAGS(dv_global::Protocols)
Q_DECLARE_METATYPE(dv_global::Protocols)
