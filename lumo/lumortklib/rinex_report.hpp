// What a RINEX file held that the reader could not keep, counted per kind and told once per file through
// lumo's debug hook.
#pragma once

namespace lumo::rinex {

struct FileReport {
  int unknown_ids = 0;       // satellite lines whose id names no satellite
  int short_epochs = 0;      // epochs ending before their announced count of lines
  int bad_epoch_lines = 0;   // lines where an epoch line was due but that could not be read as one
  int unslotted_values = 0;  // observation values of types that got no signal slot
  int beyond_limit = 0;      // satellite lines beyond the 96 an epoch can hold
  int dropped_records = 0;   // navigation records dropped: unreadable, invalid satellite or cut
  int impossible_dates = 0;  // epochs and navigation records dated at a date or time the calendar refuses
  int overlong_lines = 0;    // lines cut at the line buffer

  // Calls the debug hook once per non-zero kind, with the export name and the count.
  void emit(const char* export_name) const;
};

}  // namespace lumo::rinex
