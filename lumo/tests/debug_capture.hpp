// Test helper: installs a debug hook that keeps the last format and reported function name, for as long as
// the object lives (afterwards the hook is silenced).
#pragma once

#include "lumo_base.h"

#include <cstdarg>
#include <string>

class DebugCapture {
 public:
  DebugCapture() {
    last_format().clear();
    last_name().clear();
    LUMO_Set_Debug_Handler(&DebugCapture::handler);
  }
  ~DebugCapture() { LUMO_Set_Debug_Handler(nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  const std::string& format() const { return last_format(); }
  const std::string& name() const { return last_name(); }

 private:
  static std::string& last_format() {
    static std::string text;
    return text;
  }
  static std::string& last_name() {
    static std::string text;
    return text;
  }
  static void handler(const char* format, ...) {
    va_list args;
    va_start(args, format);
    last_format() = format;
    last_name() = va_arg(args, const char*);
    va_end(args);
  }
};
