#include "custom_tabwidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <spdlog/spdlog.h>

const char CustomTabwidget::kIndexFormat[] = "TabBarIndex";
const char CustomTabwidget::kSourceFormat[] = "TabWidgetPtr";

namespace {

// The tab widgets alive in this program, by address.
QHash<quintptr, QPointer<CustomTabwidget>>& liveTabWidgets() {
  static QHash<quintptr, QPointer<CustomTabwidget>> registry;
  return registry;
}

quintptr addressOf(const CustomTabwidget* tabs) { return reinterpret_cast<quintptr>(tabs); }

void acceptTabDrag(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(CustomTabwidget::kIndexFormat))) event->acceptProposedAction();
}

}  // namespace

CustomTabwidget::CustomTabwidget(QWidget* parent) : QTabWidget(parent), m_popup(new QMenu(this)) {
  liveTabWidgets().insert(addressOf(this), this);
  setAcceptDrops(true);
  setTabPosition(QTabWidget::North);
  setDocumentMode(true);
  setContentsMargins(0, 0, 0, 0);
  // The bar shows also a single tab, so that the last page can be dragged away, and moves tabs only by drops.
  setTabBar(new SpliterTabBar(this));
  auto* move = new QAction(tr("Move to Other View"), this);
  m_popup->addAction(move);
  connect(move, &QAction::triggered, this, [this] { emit moveAnthoerView(this); });
}

CustomTabwidget::~CustomTabwidget() { liveTabWidgets().remove(addressOf(this)); }

QMimeData* CustomTabwidget::tabDragData(const QTabBar* bar, int index) {
  auto* data = new QMimeData;
  if (const auto* tabs = qobject_cast<const CustomTabwidget*>(bar->parentWidget())) {
    data->setData(QLatin1String(kSourceFormat), QByteArray::number(static_cast<qulonglong>(addressOf(tabs))));
  }
  data->setData(QLatin1String(kIndexFormat), QByteArray::number(index));
  return data;
}

CustomTabwidget* CustomTabwidget::dragSource(const QMimeData* data, int* index) {
  bool isNumber = false;
  const quintptr address = data->data(QLatin1String(kSourceFormat)).toULongLong(&isNumber);
  if (!isNumber) return nullptr;
  CustomTabwidget* source = liveTabWidgets().value(address);
  const int dragged = data->data(QLatin1String(kIndexFormat)).toInt(&isNumber);
  if (source == nullptr || !isNumber || dragged < 0 || dragged >= source->count()) return nullptr;
  *index = dragged;
  return source;
}

void CustomTabwidget::takeTab(CustomTabwidget* source, int index, int position) {
  const QString text = source->tabText(index);
  insertTab(position, source->widget(index), text);
  if (source->count() == 0) source->deleteLater();
}

void CustomTabwidget::dragEnterEvent(QDragEnterEvent* event) { acceptTabDrag(event); }

void CustomTabwidget::dropEvent(QDropEvent* event) {
  int dragged = -1;
  CustomTabwidget* source = dragSource(event->mimeData(), &dragged);
  if (source == nullptr) {
    event->ignore();
    return;
  }
  if (source == this) {
    spdlog::debug("CustomTabwidget show popup menue {} {} {}", currentIndex(), dragged, source->currentIndex());
    m_popup->popup(mapToGlobal(event->pos()));
  } else {
    // Pressing a tab makes it current: the source's current page is the dragged one.
    takeTab(source, source->currentIndex(), -1);
  }
  event->acceptProposedAction();
}

SpliterTabBar::SpliterTabBar(QWidget* parent) : QTabBar(parent) { setAcceptDrops(true); }

SpliterTabBar::~SpliterTabBar() = default;

void SpliterTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragStart = event->pos();
  QTabBar::mousePressEvent(event);
}

void SpliterTabBar::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    QTabBar::mouseMoveEvent(event);
    return;
  }
  if ((event->pos() - m_dragStart).manhattanLength() < QApplication::startDragDistance()) return;
  auto* drag = new QDrag(this);
  drag->setPixmap(grab(tabRect(currentIndex())));
  drag->setMimeData(CustomTabwidget::tabDragData(this, currentIndex()));
  drag->exec(Qt::MoveAction);
}

void SpliterTabBar::dragEnterEvent(QDragEnterEvent* event) { acceptTabDrag(event); }

void SpliterTabBar::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(QLatin1String(CustomTabwidget::kIndexFormat))) {
    QTabBar::dropEvent(event);
    return;
  }
  int dragged = -1;
  CustomTabwidget* source = CustomTabwidget::dragSource(event->mimeData(), &dragged);
  auto* here = qobject_cast<CustomTabwidget*>(parentWidget());
  const int target = tabAt(event->pos());
  if (source == nullptr || here == nullptr || target < 0) {
    event->ignore();
    return;
  }
  if (source == here) {
    moveTab(dragged, target);
  } else {
    here->takeTab(source, dragged, target);
  }
  event->acceptProposedAction();
}
