// Display texts of the dead-reckoning status values (0-3); any other value reads "Unknow SolType:<value>".
#pragma once

#include <QString>

QString calibrationStatusText(int value);
QString solutionTypeText(int value);
QString fixModeText(int value);
QString drModeText(int value);
