#pragma once

// Waits at least `ms` milliseconds while the calling thread keeps processing its events; callers must
// tolerate re-entry (user input, timers and queued signals run meanwhile). A negative wait returns at the next
// turn of the event loop, as 0 does.
void delay(int ms);
