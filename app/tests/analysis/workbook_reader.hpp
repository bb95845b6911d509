// The written workbook read back by an independent reader (openpyxl, through /usr/bin/python3).
#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace workbook_reader {

inline nlohmann::json read(const std::string& path) {
  const std::string command =
      std::string("/usr/bin/python3 '") + DRAVO_ANALYSIS_TEST_DIR + "/read_workbook.py' '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  char buffer[65536];
  for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << "workbook not readable: " << path;
  return doc;
}

// The value of a cell as text ("" for an empty one) and whether it is a number.
inline std::string text(const nlohmann::json& sheet, const std::string& cell) {
  const auto c = sheet["cells"].find(cell);
  if (c == sheet["cells"].end() || (*c)["value"].is_null()) return "";
  return (*c)["value"].is_string() ? (*c)["value"].get<std::string>() : (*c)["value"].dump();
}
inline bool number(const nlohmann::json& sheet, const std::string& cell) {
  const auto c = sheet["cells"].find(cell);
  return c != sheet["cells"].end() && ((*c)["type"] == "int" || (*c)["type"] == "float");
}

}  // namespace workbook_reader
