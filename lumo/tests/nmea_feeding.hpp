// A stream fed to the NMEA extractor byte by byte and in blocks, recorded as the same list of events, so the two
// ways can be compared.
#pragma once

#include "lumo_nmea.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nmea_feeding {

// A sentence completed or a byte refused, at the stream offset of the byte that did it, with everything the
// state held then; the last event is the state at the end of the stream.
struct Event {
  size_t offset;
  int result;
  std::string state;

  bool operator==(const Event& o) const { return offset == o.offset && result == o.result && state == o.state; }
};

// Every member of the state, the whole text buffer included (its padding left out).
inline std::string snapshot(const LUMO_NMEA_StateMachine_T& s) {
  std::string out(s.text, sizeof(s.text));
  const auto add = [&out](const auto& member) {
    out.append(reinterpret_cast<const char*>(&member), sizeof(member));
  };
  add(s.length);
  add(s.checksum);
  add(s.received_checksum);
  add(s.done);
  add(s.state);
  add(s.pending_dollar);
  add(s.kind);
  return out;
}

inline bool is_event(const LUMO_NMEA_StateMachine_T& s, int result) { return s.done || result != LUMO_OK; }

inline std::vector<Event> byte_by_byte(const uint8_t* data, size_t size) {
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  std::vector<Event> events;
  for (size_t i = 0; i < size; ++i) {
    const int result = LUMO_NMEA_Extract(&s, data[i]);
    if (!is_event(s, result)) continue;
    events.push_back({i, result, snapshot(s)});
    LUMO_Reset_NMEA_State(&s);
  }
  events.push_back({size, LUMO_OK, snapshot(s)});
  return events;
}

// The stream handed over in pieces of `piece` bytes (the last one shorter), each fed by LUMO_NMEA_Extract_Bytes
// until it is used up. A call that feeds nothing, feeds more than it was given, or stops without an event is
// recorded as an event of its own (result -1000), so it shows in any comparison.
inline std::vector<Event> in_blocks(const uint8_t* data, size_t size, size_t piece) {
  constexpr int kBrokenContract = -1000;
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  std::vector<Event> events;
  for (size_t start = 0; start < size; start += piece) {
    size_t offset = start;
    const size_t end = std::min(size, start + piece);
    while (offset < end) {
      size_t taken = 0;
      const int result = LUMO_NMEA_Extract_Bytes(&s, data + offset, end - offset, &taken);
      const bool stopped_early = offset + taken < end && !is_event(s, result);
      if (taken == 0 || offset + taken > end || stopped_early) {
        events.push_back({offset, kBrokenContract, snapshot(s)});
        return events;
      }
      offset += taken;
      if (!is_event(s, result)) continue;
      events.push_back({offset - 1, result, snapshot(s)});
      LUMO_Reset_NMEA_State(&s);
    }
  }
  events.push_back({size, LUMO_OK, snapshot(s)});
  return events;
}

}  // namespace nmea_feeding
