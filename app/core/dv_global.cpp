#include "dv_global.h"

#include <QCoreApplication>

namespace {
const char kConfigFile[] = "/Config/Config.ini";
const char kDefaultDatabasePath[] = "GNSS";
}  // namespace

dv_global* dv_global::instance() {
  static dv_global global;
  return &global;
}

dv_global::dv_global()
    : m_configPath(QCoreApplication::applicationDirPath() + kConfigFile), m_databasePath(kDefaultDatabasePath) {
  // Queued signals carry the protocol set and the module id.
  qRegisterMetaType<Protocols>(QByteArray(staticMetaObject.className()) + "::Protocols");
  qRegisterMetaType<dv::module_Info>("dv::module_Info");
}

dv_global::~dv_global() = default;

QString dv_global::configPath() const { return m_configPath; }

void dv_global::setConfigPath(const QString& path) { m_configPath = path; }

dv_global::IOType dv_global::currentIO() const { return m_currentIO; }

void dv_global::setCurrentIO(dv_global::IOType io) {
  if (io == m_currentIO) return;
  m_currentIO = io;
  emit currentIOChanged(io);
}

dv::module_Info dv_global::currentModule() const {
  return static_cast<dv::module_Info>(m_currentModule.load(std::memory_order_relaxed));
}

void dv_global::setCurrnetModule(dv::module_Info module) { m_currentModule.store(module, std::memory_order_relaxed); }

QString dv_global::currentModuleStr() const { return m_currentModuleStr; }

void dv_global::setCurrnetModuleStr(QString module) { m_currentModuleStr = std::move(module); }

QString dv_global::databasePath() const { return m_databasePath; }

void dv_global::setDatabasePath(const QString& path) { m_databasePath = path; }

bool dv_global::isParserBusy() const { return m_parserBusy.load(); }

void dv_global::setParserBusy(bool busy) { m_parserBusy.exchange(busy); }
