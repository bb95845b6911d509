// Where the program reads the module catalogue: "ModeInfo.json" beside the settings file.
#pragma once

#include <QString>

QString modeInfoPath();
