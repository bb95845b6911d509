// Threads that work through data in bulk yield the processor to the GUI thread: on a busy machine the
// window keeps answering while they take whatever time is left.
#pragma once

#include <QThread>

// Starts `thread`; its work runs at a lower scheduling priority than the rest of the program.
void startBackgroundThread(QThread& thread);
