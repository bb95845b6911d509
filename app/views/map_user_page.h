// The map service's page with the access key filled in: the key is taken from the settings only when it is
// plain letters and digits, and the page is written where only its owner can read it.
#pragma once

#include <QString>

namespace map_user_page {

// The key used when the setting is missing, empty or refused.
extern const char* const kDefaultKey;
constexpr int kMaxKeyLength = 64;

// The stored key when it is acceptable, otherwise the default (refusals are logged without the value).
QString acceptedKey(const QString& stored);
// The template with its lowest place marker replaced by the key.
QString fill(const QString& pageTemplate, const QString& key);
// Writes the page as Latin-1 (other characters become '?') to the path, creating its folder; owner-only access.
bool write(const QString& path, const QString& page);

}  // namespace map_user_page
