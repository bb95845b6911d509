// Argument types of the front ends' raw-frame signals (frame bytes as `const char*`, length as `uint16_t`),
// registered under those names so the signals can reach the GUI thread through blocking queued connections.
#pragma once

#include <QMetaType>

Q_DECLARE_METATYPE(const char*)

void registerFrameMetaTypes();
