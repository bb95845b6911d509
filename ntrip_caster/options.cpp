#include "options.h"

#include <QHash>

namespace caster {

namespace {

constexpr uint kMaxPort = 65535;
const char* const kRequired[] = {"-host", "-port", "-u", "-p"};
const char kMaxConnections[] = "-maxconn";

}  // namespace

bool readOptions(const QStringList& arguments, Options* options, QString* error) {
  QHash<QString, QString> values;
  for (int i = 0; i < arguments.size(); i += 2) {
    const QString& name = arguments.at(i);
    bool known = name == QLatin1String(kMaxConnections);
    for (const char* option : kRequired) known = known || name == QLatin1String(option);
    if (!known || i + 1 >= arguments.size() || values.contains(name)) {
      *error = QStringLiteral(
          "Usage: ntrip_caster -host <address> -port <port> -u <user> -p <password> [-maxconn <connections>]");
      return false;
    }
    values.insert(name, arguments.at(i + 1));
  }
  for (const char* option : kRequired) {
    if (!values.contains(QLatin1String(option))) {
      *error = QStringLiteral("Missing option %1").arg(QLatin1String(option));
      return false;
    }
  }
  if (!options->host.setAddress(values.value(QStringLiteral("-host")))) {
    *error = QStringLiteral("Invalid address %1").arg(values.value(QStringLiteral("-host")));
    return false;
  }
  bool isNumber = false;
  const uint port = values.value(QStringLiteral("-port")).toUInt(&isNumber);
  if (!isNumber || port == 0 || port > kMaxPort) {
    *error = QStringLiteral("Invalid port %1").arg(values.value(QStringLiteral("-port")));
    return false;
  }
  options->port = static_cast<quint16>(port);
  if (values.contains(QLatin1String(kMaxConnections))) {
    const int most = values.value(QLatin1String(kMaxConnections)).toInt(&isNumber);
    if (!isNumber || most < 1 || most > kMostMaxConnections) {
      *error = QStringLiteral("Invalid connection limit %1").arg(values.value(QLatin1String(kMaxConnections)));
      return false;
    }
    options->maxConnections = most;
  }
  options->user = values.value(QStringLiteral("-u"));
  options->password = values.value(QStringLiteral("-p"));
  return true;
}

}  // namespace caster
