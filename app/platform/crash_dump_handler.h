// Writes a dump when the program crashes: on a fault, an illegal instruction, an arithmetic error, an abort
// (unhandled exceptions and pure-virtual calls end there) of any thread, and on such a signal sent by another
// process. The process then ends by the same signal, or by a fault met while the dump is written; it never
// waits for anything.
#pragma once

#include <QString>

class CrashDumpHandler {
 public:
  static CrashDumpHandler& instance();

  // The folder for dumps; it is made when the first dump is written. The first call installs the handler,
  // later calls only replace the folder.
  void setDumpPath(const QString& path);
  QString dumpPath() const { return path; }

 private:
  CrashDumpHandler() = default;

  QString path;
  bool installed = false;
};
