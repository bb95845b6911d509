#include "style_sheet_when_shown.h"

#include <QEvent>
#include <QWidget>

namespace {

// Lives on the widget until its first show event, which a widget gets before it is first painted.
class SheetOnShow : public QObject {
 public:
  SheetOnShow(QWidget* widget, QString sheet) : QObject(widget), sheet(std::move(sheet)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      watched->removeEventFilter(this);
      static_cast<QWidget*>(watched)->setStyleSheet(sheet);
      deleteLater();
    }
    return false;
  }

 private:
  QString sheet;
};

}  // namespace

void setStyleSheetWhenFirstShown(QWidget* widget, const QString& sheet) { new SheetOnShow(widget, sheet); }
