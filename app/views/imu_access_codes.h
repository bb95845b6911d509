// The codes that unlock the IMU views' range controls, kept only as salted SHA-256 digests.
#pragma once

#include <QString>
#include <QStringList>

// Settings key of the digests: a list of "sha256$<salt, 32 hex digits>$<digest, 64 hex digits>".
extern const char* const kImuAccessDigestsKey;

// The digests used while the settings hold none.
QStringList defaultImuAccessDigests();

// One settings entry for `code` with the given salt (16 bytes).
QString imuAccessDigest(const QByteArray& salt, const QString& code);

// True when `typed`, exactly as typed, matches one of the digests of the settings file. Every entry is checked
// and every digest compared in full, so the time taken tells nothing about the code.
bool isImuAccessCode(const QString& typed);
