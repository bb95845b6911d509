// The NTRIP views' passwords come prefilled from the program's settings file, never from the code.
#pragma once

#include <QString>

// `[NTRIP] <key>` of Config.ini, "804719" when it is not set.
QString ntripPasswordSetting(const QString& key);

// A port text that is a whole number from 1 to 65535; 0 for anything else.
quint16 readPortText(const QString& text);
