// The login of an NTRIP 1.0 source: the password and the mount point as typed, and always the same source-table
// record; the user name is not part of it.
#pragma once

#include <QByteArray>
#include <QString>

// Longest request; a longer one is cut.
constexpr int kSourceRequestBuffer = 2048;

QByteArray sourceRequest(const QString& password, const QString& mountPoint);

// The caster's answer accepts the source.
bool isSourceAccepted(const QByteArray& reply);
