// One node of a message's field tree: a name, a value (invalid for an absent field, shown as an empty cell), a
// unit, and the nodes below it, which it owns.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class PMSItem {
 public:
  PMSItem() = default;
  PMSItem(QString name, QVariant value, QString unit, PMSItem* parent);
  ~PMSItem();

  PMSItem(const PMSItem&) = delete;
  PMSItem& operator=(const PMSItem&) = delete;

  // Appends a new node below this one and returns it, so that further nodes can hang below it.
  PMSItem* appendChild(QString name, QVariant value, QString unit);

  const QString& name() const { return m_name; }
  const QVariant& value() const { return m_value; }
  const QString& unit() const { return m_unit; }
  PMSItem* parent() const { return m_parent; }
  const QList<PMSItem*>& children() const { return m_children; }
  // This node's position among its parent's children: 0 without a parent, -1 when the parent does not hold it.
  int row() const;

 private:
  QString m_name;
  QVariant m_value;
  QString m_unit;
  PMSItem* m_parent = nullptr;
  QList<PMSItem*> m_children;
};
