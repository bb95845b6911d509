#include "child_output.h"

#include <QStringList>

QString ChildOutput::take(QProcess::ProcessChannel channel, const QByteArray& chunk) {
  return QString::fromLocal8Bit((channel == QProcess::StandardOutput ? output : error).take(chunk));
}

QString ChildOutput::flush() {
  QStringList rests;
  for (LineJoiner* channel : {&output, &error}) {
    const QByteArray rest = channel->flush();
    if (!rest.isEmpty()) rests << QString::fromLocal8Bit(rest);
  }
  return rests.join(QLatin1Char('\n'));
}
