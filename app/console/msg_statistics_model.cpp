#include "msg_statistics_model.h"

#include "dv_global.h"
#include "protocol_key_text.h"

namespace {

const QString kTimeFormat = QStringLiteral("MM-dd hh:mm:ss.zzz");
// Frames of these protocols are binary and shown as hex.
constexpr int kBinaryProtocols = dv_global::RTCM3 | dv_global::E2E | dv_global::RBX;
const QString kCopyAllHeader = QStringLiteral("Index\tTime\tProtocol\tMsgType\tDisplayData\tNumber\tDelay\r\n");

}  // namespace

MsgStatisticsItem statisticsEntry(const table_view_s& row, const QDateTime& time) {
  MsgStatisticsItem entry;
  entry.time = time;
  entry.protocol = row.Protocol;
  entry.type = row.Type;
  entry.data = row.data;
  return entry;
}

QMsgStatisticsModel::QMsgStatisticsModel(QObject* parent)
    : QAbstractItemModel(parent),
      m_headers{QStringLiteral("Index"),  QStringLiteral("Time"),   QStringLiteral("Protocol"),
                QStringLiteral("MsgType"), QStringLiteral("Data"), QStringLiteral("Number"),
                QStringLiteral("Delay(ms)")} {}

QMsgStatisticsModel::~QMsgStatisticsModel() = default;

QModelIndex QMsgStatisticsModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size()) {
    return QModelIndex();
  }
  return createIndex(row, column);
}

QModelIndex QMsgStatisticsModel::parent(const QModelIndex&) const { return QModelIndex(); }

int QMsgStatisticsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int QMsgStatisticsModel::columnCount(const QModelIndex&) const { return m_headers.size(); }

QVariant QMsgStatisticsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size()) return QVariant();
  return cellText(m_rows.at(index.row()), index.column());
}

QVariant QMsgStatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  return m_headers.value(section);
}

QString QMsgStatisticsModel::cellText(const MsgStatisticsItem& item, int column) const {
  switch (column) {
    case Index:
      return QString::number(item.index);
    case Time:
      return item.time.toString(kTimeFormat);
    case Protocol:
      return protocolKeyText(item.protocol);
    case MsgType:
      return item.type;
    case Data:
      return (item.protocol & kBinaryProtocols) ? QString::fromLatin1(item.data.toHex().toUpper())
                                                : QString::fromUtf8(item.data).trimmed();
    case Number:
      return QString::number(item.count);
    case Delay:
      return QString::number(item.delay);
    default:
      return QString();
  }
}

void QMsgStatisticsModel::addPacket(const MsgStatisticsItem& packet) {
  const MessageKindKey kind = messageKindKey(packet.protocol, packet.type, packet.data);
  const auto found = m_rowOfKind.constFind(kind);
  if (found != m_rowOfKind.constEnd()) {
    MsgStatisticsItem& row = m_rows[found.value()];
    row.delay = row.time.msecsTo(packet.time);
    row.time = packet.time;
    ++row.count;
    row.data = packet.data;
    return;
  }
  const int position = m_rows.size();
  beginInsertRows(QModelIndex(), position, position);
  m_rows.append(packet);
  m_rows.last().index = position;
  m_rowOfKind.insert(kind, position);
  endInsertRows();
}

void QMsgStatisticsModel::clearAll() {
  if (m_rows.isEmpty()) return;
  beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
  m_rows.clear();
  m_rowOfKind.clear();
  endRemoveRows();
}

void QMsgStatisticsModel::refresh() {
  if (m_rows.isEmpty()) return;
  emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_headers.size() - 1));
}

QString QMsgStatisticsModel::copyAllText() const {
  QString text = kCopyAllHeader;
  for (const MsgStatisticsItem& item : m_rows) {
    QStringList cells;
    for (int column = 0; column < m_headers.size(); ++column) cells << cellText(item, column);
    text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  return text;
}
