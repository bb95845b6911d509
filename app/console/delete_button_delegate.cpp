#include "delete_button_delegate.h"

#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

const char kDeleteMark[] = ":/images/heroicons/20/solid/x-mark.svg";

QRect buttonRect(const QRect& row) {
  return QRect(row.right() - DeleteButtonDelegate::kButtonWidth + 1, row.top(), DeleteButtonDelegate::kButtonWidth,
               row.height());
}

// The combo box whose list the delegate draws: the list's parent, or its popup container's parent.
QComboBox* owningComboBox(const QWidget* list) {
  if (list == nullptr) return nullptr;
  QWidget* parent = list->parentWidget();
  if (auto* combo = qobject_cast<QComboBox*>(parent)) return combo;
  return parent != nullptr ? qobject_cast<QComboBox*>(parent->parentWidget()) : nullptr;
}

// The current entry after entry `removed` left a list whose current entry was `current`.
int currentAfterRemoval(int removed, int current) {
  if (removed == current) return std::max(current - 1, 0);
  return removed < current ? current - 1 : current;
}

}  // namespace

void DeleteButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const bool marked = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
  if (!marked || !(option.state & QStyle::State_Enabled)) return;
  static const QImage mark(QString::fromLatin1(kDeleteMark));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(buttonRect(option.rect), mark);
  painter->restore();
}

bool DeleteButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  const auto* press = event->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(event) : nullptr;
  QComboBox* combo = owningComboBox(option.widget);
  if (press == nullptr || combo == nullptr || !buttonRect(option.rect).contains(press->pos())) {
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }
  const int removed = index.row();
  const int current = combo->currentIndex();
  combo->removeItem(removed);
  if (combo->count() > 0) {
    combo->setCurrentIndex(currentAfterRemoval(removed, current));
  } else {
    combo->setCurrentIndex(-1);
    combo->hidePopup();
  }
  QStringList records;
  for (int i = 0; i < combo->count(); ++i) records << combo->itemText(i);
  emit comboxItemChanged(records, combo->currentIndex());
  return true;
}
