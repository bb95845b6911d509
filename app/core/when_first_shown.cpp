#include "when_first_shown.h"

#include <QEvent>
#include <QObject>

namespace {

// Lives on the watched object until its first show event.
class FirstShowFilter : public QObject {
 public:
  FirstShowFilter(QObject* watched, std::function<void()> action) : QObject(watched), action(std::move(action)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      watched->removeEventFilter(this);
      deleteLater();
      action();
    }
    return false;
  }

 private:
  std::function<void()> action;
};

}  // namespace

void whenFirstShown(QObject* watched, std::function<void()> action) { new FirstShowFilter(watched, std::move(action)); }
