#include "pms_item.h"

#include <utility>

PMSItem::PMSItem(QString name, QVariant value, QString unit, PMSItem* parent)
    : m_name(std::move(name)), m_value(std::move(value)), m_unit(std::move(unit)), m_parent(parent) {}

PMSItem::~PMSItem() { qDeleteAll(m_children); }

PMSItem* PMSItem::appendChild(QString name, QVariant value, QString unit) {
  auto* child = new PMSItem(std::move(name), std::move(value), std::move(unit), this);
  m_children.append(child);
  return child;
}

int PMSItem::row() const { return m_parent == nullptr ? 0 : m_parent->m_children.indexOf(const_cast<PMSItem*>(this)); }
