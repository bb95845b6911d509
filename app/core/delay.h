#pragma once

// Waits about `ms` milliseconds while the calling thread keeps processing its events; callers must tolerate
// re-entry (user input, timers and queued signals run meanwhile).
void delay(int ms);
