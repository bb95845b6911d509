// Sentences and frames of the message kinds no capture holds, written with correct checksums and built with
// lumo's bit writer and packagers: the console's field-tree tests, and the field-tree benchmark.
#pragma once

#include <QVector>

#include "field_tree_dump.h"

namespace written {

// A sentence "$<body>*hh" with CR LF, as a packet row holds it.
QByteArray sentence(const char* body);

QVector<field_tree::Frame> nmeaSentences();  // GNS and GRS, and standard sentences with empty fields
QVector<field_tree::Frame> prvlSentences();  // every PRVL tree, its heads' branches and a sentence without tree
QVector<field_tree::Frame> pstmSentences();  // every PSTM tree and the message ids of DRSENMSG
QVector<field_tree::Frame> rtcm999Frames();  // one frame of each message 999 sub-type with a tree
QVector<field_tree::Frame> rtcm3Frames();    // MSM4, 1044, cut and empty frames, rtcm999Frames and their variants

}  // namespace written
