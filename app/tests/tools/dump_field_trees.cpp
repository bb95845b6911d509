// Prints field trees one line per node, as the golden files of the console's tests hold them:
//   dump_field_trees nmea|rtcm3 <capture> [--all]   the first frame of each kind of a capture (--all: every frame)
//   dump_field_trees written nmea|prvl|pstm|rtcm3   the sentences and frames the tests write themselves
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "field_tree_dump.h"
#include "written_frames.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: dump_field_trees nmea|rtcm3 <capture> [--all]\n"
                       "       dump_field_trees written nmea|prvl|pstm|rtcm3\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() < 3) return usage();
  const QString mode = arguments[1];
  QVector<field_tree::Frame> frames;
  if (mode == QLatin1String("written")) {
    const QString set = arguments[2];
    if (set == QLatin1String("nmea")) {
      frames = written::nmeaSentences();
    } else if (set == QLatin1String("prvl")) {
      frames = written::prvlSentences();
    } else if (set == QLatin1String("pstm")) {
      frames = written::pstmSentences();
    } else if (set == QLatin1String("rtcm3")) {
      frames = written::rtcm3Frames();
    } else {
      return usage();
    }
  } else if (mode == QLatin1String("nmea") || mode == QLatin1String("rtcm3")) {
    QFile capture(arguments[2]);
    if (!capture.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[2]));
      return 1;
    }
    const QByteArray bytes = capture.readAll();
    frames = mode == QLatin1String("nmea") ? field_tree::sentencesOf(bytes) : field_tree::rtcm3FramesOf(bytes);
    if (!arguments.contains(QStringLiteral("--all"))) frames = field_tree::firstOfEachKind(frames);
  } else {
    return usage();
  }
  QTextStream(stdout) << field_tree::dumpFrames(frames);
  return 0;
}
