#include "field_tree_dump.h"

#include <QList>
#include <algorithm>
#include <QSet>
#include <memory>

#include "dv_global.h"
#include "lumo_rtcm3_999.h"
#include "pms_model.h"
#include "rtcm3_frame_reader.h"

namespace field_tree {

namespace {

// Control characters: C0 and DEL to C1.
constexpr ushort kFirstPrintable = 0x20;
constexpr ushort kLastControl = 0x9F;
constexpr int kMessageNumberBit = 24;  // after the preamble and the length field
constexpr int kMessageNumberBits = 12;
constexpr int kSubTypeBit = 36;  // message 999's sub-type follows its number
constexpr int kSubTypeBits = 8;
constexpr ushort kDelete = 0x7F;

QString visible(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.unicode() < kFirstPrintable || (c.unicode() >= kDelete && c.unicode() <= kLastControl)) {
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out;
}

void dumpNode(const PMSItem* node, int depth, QString& out) {
  const QVariant& value = node->value();
  out += QString::number(depth) + QLatin1Char(' ') + QString(2 * depth, QLatin1Char(' ')) + visible(node->name()) +
         QLatin1Char('|') + (value.isValid() ? QLatin1Char('"') + visible(value.toString()) + QLatin1Char('"') : QString()) +
         QLatin1Char('|') + visible(node->unit()) + QLatin1Char('\n');
  for (const PMSItem* child : node->children()) dumpNode(child, depth + 1, out);
}

}  // namespace

QString dump(const PMSItem* root) {
  QString out;
  for (const PMSItem* child : root->children()) dumpNode(child, 0, out);
  return out;
}

const PMSItem* find(const PMSItem* root, const QString& path) {
  const PMSItem* node = root;
  for (const QString& name : path.split(QLatin1Char('/'))) {
    const auto& children = node->children();
    const auto it = std::find_if(children.begin(), children.end(), [&name](const PMSItem* c) { return c->name() == name; });
    if (it == children.end()) return nullptr;
    node = *it;
  }
  return node;
}

QVector<Frame> sentencesOf(const QByteArray& capture) {
  QVector<Frame> frames;
  for (QByteArray line : capture.split('\n')) {
    line = line.trimmed();
    if (!line.startsWith('$')) continue;
    const QByteArray address = line.left(line.indexOf(','));
    const int protocol = address.startsWith("$PRVL") ? dv_global::PRVL : dv_global::NMEA;
    frames.append({protocol, line + "\r\n", QString::fromLatin1(address)});
  }
  return frames;
}

QVector<Frame> rtcm3FramesOf(const QByteArray& capture) {
  QVector<Frame> frames;
  Rtcm3FrameReader reader;
  for (const char byte : capture) {
    reader.input(static_cast<uint8_t>(byte), [&frames](const uint8_t* frame, uint16_t length) {
      const uint32_t number = LUMO_Get_Bit_U(frame, kMessageNumberBit, kMessageNumberBits);
      const QString kind = number == LUMO_RTCM3_999_MSG_NUM
                               ? QStringLiteral("999 sub-type %1").arg(LUMO_Get_Bit_U(frame, kSubTypeBit, kSubTypeBits))
                               : QString::number(number);
      frames.append({dv_global::RTCM3, QByteArray(reinterpret_cast<const char*>(frame), length), kind});
    });
  }
  return frames;
}

QVector<Frame> firstOfEachKind(const QVector<Frame>& frames) {
  QVector<Frame> first;
  QSet<QString> seen;
  for (const Frame& frame : frames) {
    if (seen.contains(frame.kind)) continue;
    seen.insert(frame.kind);
    first.append(frame);
  }
  return first;
}

QString dumpFrames(const QVector<Frame>& frames) {
  QStringList parts;
  for (const Frame& frame : frames) {
    const std::unique_ptr<PMSItem> root(PMSModel::buildMessageTree(frame.protocol, frame.bytes));
    parts.append(QStringLiteral("# ") + frame.kind + QLatin1Char('\n') + dump(root.get()));
  }
  return parts.join(QLatin1Char('\n'));
}

}  // namespace field_tree
