// The caster's command line: "-host <address> -port <1-65535> -u <user> -p <password>", all four required.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace caster {

struct Options {
  QHostAddress host;
  quint16 port = 0;
  QString user;
  QString password;
};

// The options of the arguments after the program name; false with `error` set when they are not usable.
bool readOptions(const QStringList& arguments, Options* options, QString* error);

}  // namespace caster
