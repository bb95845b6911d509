#include "checkable_header_view.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {
const QRect kCheckBoxRect(0, 3, 20, 20);  // in the header's own coordinates
}

QCheckableHeaderView::QCheckableHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
  setSectionsClickable(true);
  connect(this, &QHeaderView::sectionClicked, this, &QCheckableHeaderView::sectionClick);
}

bool QCheckableHeaderView::getFirstCheckState() { return firstChecked; }

void QCheckableHeaderView::setFirstCheckState(bool checked) {
  if (checked == firstChecked) return;
  firstChecked = checked;
  viewport()->update();
}

void QCheckableHeaderView::sectionClick(int index) {
  if (index != 0) return;
  firstChecked = !firstChecked;
  viewport()->update();
}

void QCheckableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  if (logicalIndex != 0) return;
  QStyleOptionButton option;
  option.rect = kCheckBoxRect;
  option.state = QStyle::State_Enabled | QStyle::State_Active | (firstChecked ? QStyle::State_On : QStyle::State_Off);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter);
}
