// The rows of "Message Statistics": one per kind of message seen since the last clear, in order of first
// appearance, with the time of its latest arrival, its count, the interval between its last two arrivals and
// its latest frame. Counting changes no cell by itself: the view refreshes all of them at once.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "message_kind.h"
#include "table_view_s.h"

struct MsgStatisticsItem {
  qint64 index = 0;  // rows that existed when this one was made
  QDateTime time;    // latest arrival
  int protocol = 0;  // a dv_global::Protocol value
  QString type;
  QByteArray data;  // latest frame
  qint64 count = 1;
  qint64 delay = 0;  // milliseconds between the last two arrivals
};

// The entry of a packet row handed over at `time`: its protocol, type and frame, counted once.
MsgStatisticsItem statisticsEntry(const table_view_s& row, const QDateTime& time);

class QMsgStatisticsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column { Index, Time, Protocol, MsgType, Data, Number, Delay };

  explicit QMsgStatisticsModel(QObject* parent = nullptr);
  ~QMsgStatisticsModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Merges the packet into the row of its kind, or appends it as a new row.
  void addPacket(const MsgStatisticsItem& packet);
  void clearAll();
  // Announces that every cell of every row changed.
  void refresh();
  const MsgStatisticsItem& row(int row) const { return m_rows.at(row); }
  // The header line and one line per row, tab-separated, each ended by CR LF.
  QString copyAllText() const;

 private:
  QString cellText(const MsgStatisticsItem& item, int column) const;

  QVector<MsgStatisticsItem> m_rows;
  QHash<MessageKindKey, int> m_rowOfKind;
  QStringList m_headers;
};
