// The logging library's one queue and writer thread that every asynchronous file log of the program shares
// (the stream logs of a connection, the firmware download log). Writers wait when it is full.
#pragma once

// Makes the queue and its writer thread unless they exist. GUI thread.
void prepareAsyncLogging();
