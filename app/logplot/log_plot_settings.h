// Files of the log plot beside the program's settings file, in its "Config" folder.
#pragma once

#include <QString>

namespace logplot {
QString settingsFile(const QString& name);
}
