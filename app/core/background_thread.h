// Every thread the program starts goes through this file, whether a QThread, a std::thread, a library's
// worker with a start hook or a pool thread running the program's task: each gets its own alternate signal
// stack, so that a stack overflow on it still leaves a crash dump. A new thread started any other way has none.
#pragma once

#include <QThread>
#include <functional>
#include <thread>

// Starts `thread`; its work runs at a lower scheduling priority than the rest of the program, so that threads
// that work through data in bulk yield the processor to the GUI thread: on a busy machine the window keeps
// answering while they take whatever time is left.
void startBackgroundThread(QThread& thread);

// Starts `thread` at the priority of the thread that starts it.
void startProgramThread(QThread& thread);

// A thread that runs `work` at the priority of the thread that starts it.
std::thread startProgramThread(std::function<void()> work);

// What a thread of the program sets up for itself first (a second call does nothing): for the start hooks of
// threads that a library starts on the program's behalf, and at the start of a task on a pool's thread.
void prepareProgramThread();
