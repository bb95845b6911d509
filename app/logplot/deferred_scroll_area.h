// A scroll area that takes its content only when asked to, or at the latest when it is first shown. Taking a
// content lays it out at once: its minimum size measures every widget it holds, which a page hidden at start
// need not pay for yet.
#pragma once

#include <QPointer>
#include <QScrollArea>

class DeferredScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  // Stands in for QScrollArea::setWidget in the form's code: the content is a child of the viewport from now
  // on, as QScrollArea::setWidget makes it, and becomes the area's widget when taken.
  void setWidget(QWidget* content);
  // Makes the content the area's widget. Layouts measure the area before its show event, the area's measures
  // follow its widget: the owner takes the content before it shows what holds the area.
  void takeContent();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QWidget> pendingContent;
};
