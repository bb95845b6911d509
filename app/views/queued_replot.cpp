#include "queued_replot.h"

#include <QCoreApplication>
#include <qcustomplot.h>

void dropQueuedReplot(QCustomPlot* plot) {
  if (!plot->isVisible()) QCoreApplication::removePostedEvents(plot, QEvent::MetaCall);
}
