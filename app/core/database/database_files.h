// The files of one epoch database on disk.
#pragma once

#include <QString>

// Deletes the database file `path` and its write-ahead log where they are files; nothing else.
void removeDatabaseFiles(const QString& path);
