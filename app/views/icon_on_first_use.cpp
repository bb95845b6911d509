#include "icon_on_first_use.h"

#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>

namespace {

// Hands every request to the icon of the file, made at the first one.
class FirstUseIconEngine : public QIconEngine {
 public:
  explicit FirstUseIconEngine(const QString& file) : file(file) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return loaded().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return loaded().pixmap(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override {
    return loaded().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new FirstUseIconEngine(*this); }
  // Layouts ask whether a button's icon is null to measure the button: until the file is read, its header
  // answers that.
  void virtual_hook(int id, void* data) override {
    if (id == QIconEngine::IsNullHook) {
      *static_cast<bool*>(data) = read ? icon.isNull() : !QImageReader(file).canRead();
      return;
    }
    QIconEngine::virtual_hook(id, data);
  }

 private:
  const QIcon& loaded() const {
    if (!read) icon = QIcon(QPixmap(file));
    read = true;
    return icon;
  }

  QString file;
  mutable QIcon icon;
  mutable bool read = false;
};

}  // namespace

QIcon iconOnFirstUse(const QString& file) { return QIcon(new FirstUseIconEngine(file)); }
