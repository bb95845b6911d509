#include "child_output.h"

#include "firmware_download_info.h"

void ChildOutput::show(QFirmwareDownloadInfo* view, QProcess::ProcessChannel channel, const QByteArray& chunk) {
  const QByteArray lines = (channel == QProcess::StandardOutput ? output : error).take(chunk);
  if (!lines.isEmpty()) view->append(QString::fromLocal8Bit(lines));
}

void ChildOutput::showRest(QFirmwareDownloadInfo* view) {
  for (LineJoiner* channel : {&output, &error}) {
    const QByteArray rest = channel->flush();
    if (!rest.isEmpty()) view->append(QString::fromLocal8Bit(rest));
  }
}

void ChildOutput::clear() {
  output.flush();
  error.flush();
}
