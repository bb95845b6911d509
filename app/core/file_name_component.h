// Makes outside text (a module name typed by the user, a search text, a port name) safe as one component of a
// file name, so that it can never climb out of or into another folder.
#pragma once

#include <QString>

// `text` with every character that a file name may not hold (/ \ : * ? " < > | and control characters)
// replaced by '_'; `replacement` when the result would be "." or "..".
QString fileNameComponent(const QString& text, const QString& replacement);

// A serial port's name as part of a log file's name: a device path keeps only what follows "/dev/", and the
// rest is made safe ("/dev/pts/3" gives "pts_3", "COM8" stays).
QString portFileNameComponent(const QString& port);
