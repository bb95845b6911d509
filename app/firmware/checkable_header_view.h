// A table header that draws a check box in its first section; a click on that section inverts it. Pages
// connect their own handler to `sectionClicked` after building the header, so they read the inverted state.
#pragma once

#include <QHeaderView>

class QCheckableHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  QCheckableHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

 public slots:
  bool getFirstCheckState();
  void setFirstCheckState(bool checked);
  void sectionClick(int index);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  bool firstChecked = false;
};
