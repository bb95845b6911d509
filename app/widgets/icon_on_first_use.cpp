#include "icon_on_first_use.h"

#include <QIconEngine>
#include <QImageReader>
#include <algorithm>
#include <optional>

namespace {

// Hands every request to the icon of the files, made at the first one.
class FirstUseIconEngine : public QIconEngine {
 public:
  explicit FirstUseIconEngine(const QVector<IconFile>& files) : files(files) {}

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
  // Layouts, menus and tool bars ask whether an icon is null to measure its button or entry: until the files
  // are read, their headers answer that.
  void virtual_hook(int id, void* data) override {
    if (id == QIconEngine::IsNullHook) {
      *static_cast<bool*>(data) = read ? icon.isNull() : !anyFileReadable();
      return;
    }
    QIconEngine::virtual_hook(id, data);
  }

 private:
  // Asked once: layouts ask again at every measure.
  bool anyFileReadable() const {
    if (!readable.has_value()) {
      readable = std::any_of(files.cbegin(), files.cend(),
                             [](const IconFile& file) { return QImageReader(file.path).canRead(); });
    }
    return *readable;
  }

  const QIcon& loaded() const {
    if (!read) {
      for (const IconFile& file : files) icon.addFile(file.path, QSize(), file.mode, file.state);
      read = true;
    }
    return icon;
  }

  QVector<IconFile> files;
  mutable QIcon icon;
  mutable bool read = false;
  mutable std::optional<bool> readable;
};

}  // namespace

QIcon iconOnFirstUse(const QVector<IconFile>& files) { return QIcon(new FirstUseIconEngine(files)); }

QIcon iconOnFirstUse(const QString& file) { return iconOnFirstUse(QVector<IconFile>{{file}}); }
