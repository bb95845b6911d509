#include "protocol_console_delegate.h"

#include <QApplication>
#include <QPainter>

const QColor Protocol_Console_Delegate::kValueColour(244, 126, 123);

void Protocol_Console_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  painter->save();
  QStyleOptionViewItem item(option);
  initStyleOption(&item, index);
  const QVariant value = index.data(Qt::DisplayRole);
  if (!value.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    painter->restore();
    return;
  }
  QFont font = painter->font();
  if (index.column() != 0) font.setItalic(true);
  item.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                     QStyleOptionViewItem::Alternate);
  QString text = value.toString();
  if (index.column() == kValueColumn) {
    text = QLatin1Char('"') + text + QLatin1Char('"');
    painter->setPen(kValueColour);
  }
  painter->setFont(font);
  const QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
  style->drawItemText(painter, item.rect, static_cast<int>(item.displayAlignment), item.palette, true, text);
  painter->restore();
}
