// Captures what the library reports through its debug hook while an instance lives.
#pragma once

#include "lumo_base.h"

#include <cstdarg>
#include <string>

struct DebugCapture {
  static inline std::string format;
  static inline std::string name;
  static inline int calls = 0;

  DebugCapture() {
    format.clear();
    name.clear();
    calls = 0;
    LUMO_Set_Debug_Handler(&hook);
  }
  ~DebugCapture() { LUMO_Set_Debug_Handler(nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  static void hook(const char* text, ...) {
    va_list args;
    va_start(args, text);
    format = text;
    name = va_arg(args, const char*);
    ++calls;
    va_end(args);
  }
};
