// Where the desktop globe viewer is installed on this system: its program on the PATH, then its usual install
// places. Nothing else is searched; a viewer elsewhere is picked by the user.
#pragma once

#include <QString>

// The viewer's executable, or empty when it is in none of the known places.
QString installedGlobeViewer();
// True for an existing file that may be run.
bool isRunnableFile(const QString& path);
