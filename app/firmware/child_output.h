// What a child program writes on its standard output and standard error, each channel joined into whole lines
// of text (decoded as the system's 8-bit text) before the status view gets them, so that a line cut between
// two reads still shows once.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include "line_joiner.h"

class QFirmwareDownloadInfo;

class ChildOutput {
 public:
  // Hands `view` the whole lines that `chunk` completes on `channel`.
  void show(QFirmwareDownloadInfo* view, QProcess::ProcessChannel channel, const QByteArray& chunk);
  // Hands `view` what is left on both channels, once the program has ended.
  void showRest(QFirmwareDownloadInfo* view);
  // Forgets what is left (before a new run).
  void clear();

 private:
  LineJoiner output;
  LineJoiner error;
};
