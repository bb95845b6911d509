#include "icon_on_first_use.h"

#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <optional>

namespace {

using IconMaker = QIcon (*)(const QString& file);

// Hands every request to the icon `make` gives for the file, made at the first request.
class FirstUseIconEngine : public QIconEngine {
 public:
  FirstUseIconEngine(const QString& file, IconMaker make) : file(file), make(make) {}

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
      *static_cast<bool*>(data) = read ? icon.isNull() : !fileReadable();
      return;
    }
    QIconEngine::virtual_hook(id, data);
  }

 private:
  // Asked once: layouts ask again at every measure.
  bool fileReadable() const {
    if (!readable.has_value()) readable = QImageReader(file).canRead();
    return *readable;
  }

  const QIcon& loaded() const {
    if (!read) icon = make(file);
    read = true;
    return icon;
  }

  QString file;
  IconMaker make;
  mutable QIcon icon;
  mutable bool read = false;
  mutable std::optional<bool> readable;
};

QIcon pixmapIcon(const QString& file) { return QIcon(QPixmap(file)); }

QIcon fileIcon(const QString& file) { return QIcon(file); }

}  // namespace

QIcon iconOnFirstUse(const QString& file) { return QIcon(new FirstUseIconEngine(file, pixmapIcon)); }

QIcon fileIconOnFirstUse(const QString& file) { return QIcon(new FirstUseIconEngine(file, fileIcon)); }
