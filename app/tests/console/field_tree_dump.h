// Field trees as text for golden files, and the frames of recorded captures that the trees are built from.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class PMSItem;

namespace field_tree {

// One line per node below the root: "<depth> <two blanks per level><name>|<value>|<unit>". The value is shown
// as the console's delegate draws it, in quotation marks, and not at all for an empty cell; control characters
// (C0, DEL and C1) are written as \xNN.
QString dump(const PMSItem* root);

// The node at `path` ("svInfo/svid:5/elv": the first child of each name in turn), or null.
const PMSItem* find(const PMSItem* root, const QString& path);

struct Frame {
  int protocol;      // dv_global::Protocol
  QByteArray bytes;  // the frame as a packet row holds it
  QString kind;      // the sentence's address, or the message number (999 with its sub-type)
};

// The sentences of a capture (its lines beginning with "$", ended by CR LF), as NMEA or PRVL rows.
QVector<Frame> sentencesOf(const QByteArray& capture);
// The RTCM 3 frames of a capture, found as the console's parser finds them in a mixed stream.
QVector<Frame> rtcm3FramesOf(const QByteArray& capture);
// The first frame of each kind, in order of appearance.
QVector<Frame> firstOfEachKind(const QVector<Frame>& frames);

// Each frame's tree after a line "# <kind>", blank lines between.
QString dumpFrames(const QVector<Frame>& frames);

}  // namespace field_tree
