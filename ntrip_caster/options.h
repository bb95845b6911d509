// The caster's command line: "-host <address> -port <1-65535> -u <user> -p <password>", all four required,
// and "-maxconn <n>", the most sources and clients open at once, when the default does not suit.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace caster {

constexpr int kDefaultMaxConnections = 256;
constexpr int kMostMaxConnections = 65535;

struct Options {
  QHostAddress host;
  quint16 port = 0;
  QString user;
  QString password;
  int maxConnections = kDefaultMaxConnections;
};

// The options of the arguments after the program name; false with `error` set when they are not usable.
bool readOptions(const QStringList& arguments, Options* options, QString* error);

}  // namespace caster
