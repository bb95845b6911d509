#include "rinex_report.hpp"

#include "debug.hpp"

namespace lumo::rinex {

void FileReport::emit(const char* export_name) const {
  struct Kind {
    int count;
    const char* format;
  };
  const Kind kinds[] = {
      {unknown_ids, "%s: %d observation lines of ids that name no satellite skipped.\n"},
      {short_epochs, "%s: %d epochs ended before their announced number of lines.\n"},
      {bad_epoch_lines, "%s: %d lines that should start an epoch could not be read and were skipped.\n"},
      {unslotted_values, "%s: %d observation values of types without a signal slot not stored.\n"},
      {beyond_limit, "%s: %d satellite lines beyond 96 per epoch not stored.\n"},
      {dropped_records, "%s: %d navigation records unreadable, of no valid satellite or cut short dropped.\n"},
      {impossible_dates, "%s: %d epochs and ephemerides of an impossible date or time refused.\n"},
      {overlong_lines, "%s: %d lines longer than 1027 characters cut.\n"},
  };
  for (const Kind& kind : kinds) {
    if (kind.count > 0) report(kind.format, export_name, kind.count);
  }
}

}  // namespace lumo::rinex
