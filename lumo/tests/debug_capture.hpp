// Test helper: records every call of the library's debug hook while in scope, then silences the hook again.
#pragma once

#include "lumo_base.h"

#include <cstdarg>
#include <string>
#include <vector>

struct DebugCall {
  std::string format;
  std::string name;
};

class DebugCapture {
 public:
  DebugCapture() {
    calls().clear();
    LUMO_Set_Debug_Handler(&record);
  }
  ~DebugCapture() { LUMO_Set_Debug_Handler(nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  const std::vector<DebugCall>& all() const { return calls(); }
  // The last call, or an empty one.
  DebugCall last() const { return calls().empty() ? DebugCall{} : calls().back(); }
  void clear() { calls().clear(); }

 private:
  static std::vector<DebugCall>& calls() {
    static std::vector<DebugCall> list;
    return list;
  }
  static void record(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* name = va_arg(args, const char*);
    va_end(args);
    calls().push_back({format, name ? name : ""});
  }
};
