#include "child_output.h"

#include "firmware_download_info.h"

namespace {
// Every byte counts: a NUL in the output does not end the text.
QString decoded(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes.constData(), bytes.size()); }
}  // namespace

void ChildOutput::show(QFirmwareDownloadInfo* view, QProcess::ProcessChannel channel, const QByteArray& chunk) {
  const QByteArray lines = (channel == QProcess::StandardOutput ? output : error).take(chunk);
  if (!lines.isEmpty()) view->append(decoded(lines));
}

void ChildOutput::showRest(QFirmwareDownloadInfo* view) {
  for (LineJoiner* channel : {&output, &error}) {
    const QByteArray rest = channel->flush();
    if (!rest.isEmpty()) view->append(decoded(rest));
  }
}

void ChildOutput::clear() {
  output.flush();
  error.flush();
}
