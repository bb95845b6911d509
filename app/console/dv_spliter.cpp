#include "dv_spliter.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTransform>

namespace {
const char kGripImage[] = ":/images/heroicons/20/solid/bars-2.svg";
constexpr double kGripOpacity = 0.5;
constexpr int kQuarterTurn = 90;

struct GripPictures {
  QImage upright;
  QImage turned;  // for the handles of side-by-side panes
};

// Read once, at the first handle's first paint: most handles of a program are never drawn.
const GripPictures& gripPictures() {
  static const GripPictures pictures = [] {
    const QImage upright(QString::fromLatin1(kGripImage));
    return GripPictures{upright, upright.transformed(QTransform().rotate(kQuarterTurn), Qt::SmoothTransformation)};
  }();
  return pictures;
}

}  // namespace

Spliter_Handle::Spliter_Handle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {}

Spliter_Handle::~Spliter_Handle() = default;

bool Spliter_Handle::event(QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    m_pressed.start();
  } else if (event->type() == QEvent::MouseButtonRelease && m_pressed.isValid() && m_pressed.elapsed() < kClickMs) {
    emit clickChanged();
  }
  // Dragging the handle keeps working; a quick click moves nothing.
  return QSplitterHandle::event(event);
}

void Spliter_Handle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(kGripOpacity);
  const GripPictures& pictures = gripPictures();
  if (orientation() == Qt::Horizontal) {
    const QImage grip = pictures.turned.scaledToWidth(width(), Qt::SmoothTransformation);
    m_drawn = QRect(0, (height() - pictures.turned.height()) / 2, grip.width(), grip.height());
    painter.drawImage(m_drawn, grip);
  } else {
    const QImage grip = pictures.upright.scaledToHeight(height(), Qt::SmoothTransformation);
    m_drawn = QRect(static_cast<int>((width() - pictures.upright.width()) * 0.5), 0, grip.width(), grip.height());
    painter.drawImage(m_drawn, grip);
  }
}

DV_Spliter::DV_Spliter(Qt::Orientation orientation, const QIcon&, const QIcon&, QWidget* parent)
    : QSplitter(orientation, parent) {
  setFrameStyle(QFrame::NoFrame);
  setContentsMargins(0, 0, 0, 0);
  setHandleWidth(kHandleWidth);
  connect(this, &QSplitter::splitterMoved, this, [this](int position) { m_openSize = length() - position; },
          Qt::DirectConnection);
}

DV_Spliter::~DV_Spliter() = default;

QSplitterHandle* DV_Spliter::createHandle() {
  m_handle = new Spliter_Handle(orientation(), this);
  connect(m_handle, &Spliter_Handle::clickChanged, this, &DV_Spliter::emitclick);
  return m_handle;
}

int DV_Spliter::length() const { return orientation() == Qt::Horizontal ? width() : height(); }

int DV_Spliter::reopenSize() {
  if (m_rememberedSize > kHandleWidth) return m_rememberedSize;
  const QWidget* second = widget(1);
  const QSize hint = second != nullptr ? second->sizeHint() : QSize();
  m_rememberedSize = orientation() == Qt::Horizontal ? hint.width() : hint.height();
  return m_rememberedSize;
}

void DV_Spliter::emitclick() {
  if (m_openSize > kHandleWidth) {
    m_rememberedSize = m_openSize;
    moveSplitter(length(), 1);
  } else {
    moveSplitter(length() - reopenSize(), 1);
  }
}

void DV_Spliter::emitVisible(bool vs) {
  QWidget* second = widget(1);
  if (second == nullptr) return;
  if (vs) {
    second->show();
    refresh();
    moveSplitter(length() - reopenSize(), 1);
  } else {
    m_rememberedSize = m_openSize;
    moveSplitter(length(), 1);
    second->hide();
  }
}

void DV_Spliter::setHandlePosition(int position) { moveSplitter(position == -1 ? length() : position, 1); }
