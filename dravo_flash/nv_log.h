// The flasher's clocks and its line protocol on standard output: every line begins with the time since start
// as "[sss.mmm]" and is flushed at once, so that a parent reading the pipe sees it while the download runs.
#pragma once

#include <cstdint>

// Milliseconds since the first call (which returns 0), wrapping at 2^32.
std::uint32_t flash_tool_msecs();

// The rate clock: restarted by each transfer, read as seconds for the rate lines (never less than 1 ms, so a
// rate is always a finite number).
void rate_clock_start();
float flash_tool_secs();

// "[sss.mmm]" followed by the formatted text; flushed. User texts go only through "%s".
void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The formatted text alone; flushed.
void log_plain(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "[PROGRESS]" with a percentage, the line ended by CR LF, or by LF alone (HD8xx0 and Teseo paths).
void log_progress(double percent);
void log_progress_lf(double percent);
// "[SPEED]" with the bytes done, the total, and `kib` kibibytes over the rate clock's seconds as the rate.
void log_speed(int done, int total, float kib);
// The progress and rate lines of a transfer: at its start (which also restarts the rate clock), and after
// each piece the receiver took. A transfer that tells no progress at its start opens with the rate line
// alone.
void transfer_begin(int total);
void transfer_rate_begin(int total);
void transfer_progress(int done, int total);
