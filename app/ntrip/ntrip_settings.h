// The NTRIP views' passwords come prefilled from the program's settings file, never from the code.
#pragma once

#include <QString>

constexpr int kMillisecondsPerSecond = 1000;

// `[NTRIP] <key>` of Config.ini, "804719" when it is not set.
QString ntripPasswordSetting(const QString& key);

// A port text that is a whole number from 1 to 65535; 0 for anything else.
quint16 readPortText(const QString& text);

// The milliseconds of an interval field in whole seconds; text that is no number reads as 0, and the seconds are
// clipped so that the milliseconds fit a timer.
int intervalMilliseconds(const QString& secondsText);
