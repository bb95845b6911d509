// Field trees of every message kind against golden dumps reviewed against the trees' tables: the first frame of
// each kind in the recorded captures, and the sentences and frames written here for the kinds no capture holds.
// A tree that differs is written beside the test program as field-trees/<golden file>, to compare with the
// golden file and, once reviewed, to replace it (dump_field_trees prints the same text).
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "field_tree_dump.h"
#include "written_frames.h"

namespace {

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::function<QVector<field_tree::Frame>()> capture(const char* path, bool rtcm3) {
  return [path, rtcm3] {
    const QByteArray bytes = readFile(QStringLiteral(LUMO_TEST_DATA_DIR "/") + QLatin1String(path));
    EXPECT_FALSE(bytes.isEmpty()) << path;
    return field_tree::firstOfEachKind(rtcm3 ? field_tree::rtcm3FramesOf(bytes) : field_tree::sentencesOf(bytes));
  };
}

struct Golden {
  const char* file;
  std::function<QVector<field_tree::Frame>()> frames;
};

TEST(FieldTreeGolden, EveryKindOfMessageEqualsItsGoldenDump) {
  const Golden goldens[] = {
      {"f9p-nmea.txt", capture("gpsd/ublox-zed-f9p-nmea.log", false)},
      {"nmea-rtk.txt", capture("gpsd/nmea-rtk.log", false)},
      {"f9t-rtcm3.txt", capture("gpsd/ublox-zed-f9t-rtcm3.log", true)},
      {"rtcm3-examples.txt", capture("gpsd/rtcm3.log", true)},
      {"uscl00chl0-rtcm3.txt", capture("pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", true)},
      {"written-nmea.txt", written::nmeaSentences},
      {"written-prvl.txt", written::prvlSentences},
      {"written-pstm.txt", written::pstmSentences},
      {"written-rtcm3.txt", written::rtcm3Frames},
  };
  for (const Golden& golden : goldens) {
    const QString actual = field_tree::dumpFrames(golden.frames());
    const QString expected =
        QString::fromUtf8(readFile(QStringLiteral(DRAVO_TEST_DATA_DIR "/field-trees/") + QLatin1String(golden.file)));
    if (actual == expected) continue;
    const QDir out(QDir::current().filePath(QStringLiteral("field-trees")));
    out.mkpath(QStringLiteral("."));
    QFile file(out.filePath(QLatin1String(golden.file)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(actual.toUtf8());
    ADD_FAILURE() << golden.file << " differs from its golden dump; the trees are in " << file.fileName().toStdString();
  }
}

}  // namespace
