// Script files of the script sender: JSON with the array "Script" (one DataItem object per row) and the object
// "RunParam" (passes and pause), or the INI form of older scripts (the array "projectConfiguration").
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "data_item.h"

struct ScriptRunParam {
  // Passes and pause when a script names none.
  static constexpr int kFallback = 10;
  int times = kFallback;
  int delay = kFallback;  // milliseconds after each pass
};

struct JsonScript {
  QString error;  // the parser's error text; empty when the text parsed
  // The rows, null elements left out; none when "Script" is missing, no array or empty.
  std::optional<std::vector<DataItem>> rows;
  ScriptRunParam run;
};

JsonScript readJsonScript(const QByteArray& text);
// The rows of an INI script, one for each entry the file holds, in the order of their numbers; none when its
// array is empty. No row is made up for a number the file skips, whatever size it states.
std::vector<DataItem> readIniScript(const QString& path);
// The indented document with "Script" only.
QByteArray writeJsonScript(const std::vector<const DataItem*>& rows);
