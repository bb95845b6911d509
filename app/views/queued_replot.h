// A new plot queues a replot of itself for the event loop's next turn.
#pragma once

class QCustomPlot;

// Drops that replot for a plot not shown yet: it would draw only into buffers no one sees, and the plot replots
// itself at its laid-out size when first shown. Until then a queued replot asked for waits for that show; an
// immediate one draws as always.
void dropQueuedReplot(QCustomPlot* plot);
