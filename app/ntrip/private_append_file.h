// A file of the program's own that takes bytes at its end: made private on first use and kept open from one
// write to the next, so that a stream of small chunks costs one system call each. Bytes that cannot be
// written are lost without a word, as a log file's are.
#pragma once

#include <QByteArray>
#include <QString>

class PrivateAppendFile {
 public:
  PrivateAppendFile() = default;
  explicit PrivateAppendFile(const QString& path) : path(path) {}
  ~PrivateAppendFile();
  PrivateAppendFile(const PrivateAppendFile&) = delete;
  PrivateAppendFile& operator=(const PrivateAppendFile&) = delete;

  // Closes the file it wrote so far; the next write goes to `path`.
  void setPath(const QString& path);
  void append(const QByteArray& bytes);

 private:
  void close();

  QString path;
  int fd = -1;
};
