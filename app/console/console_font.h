// The font of the console's text panes.
#pragma once

#include <QFont>

// `font` as the console's text panes draw it.
QFont consoleFont(QFont font);
