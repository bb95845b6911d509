// A stand-in for a serial device's control lines: records every change asked of it and answers with the
// state and failure the test sets.
#pragma once

#include <vector>

#include "serial_lines.h"

class FakeLines : public dv::SerialLines {
 public:
  struct Call {
    int lines;
    bool on;
    bool operator==(const Call& other) const { return lines == other.lines && on == other.on; }
  };
  int set(int, int lines, bool on) override {
    calls.push_back({lines, on});
    return failure;
  }
  int get(int, int& lines) override {
    lines = state;
    return failure;
  }
  std::vector<Call> calls;
  int state = 0;
  int failure = 0;
};
