#include "model_commands.h"

#include <gtest/gtest.h>

namespace {

QJsonDocument catalogue(const char* models) {
  return QJsonDocument::fromJson(QByteArray("{\"Model\": [") + models + "]}");
}

TEST(ModelCommands, AsciiTextWinsAndHexServesWithoutIt) {
  const QJsonDocument doc = catalogue(R"(
      {"name": "A", "Cold": {"ASCII": "$COLD*00\r\n", "HEX": "B5 62"}, "Warm": {"ASCII": "", "HEX": "B5 62 06 04"},
       "Hot": {"ASCII": "", "HEX": ""}, "Restart": "B5 62", "OffAGNSS": "true"},
      {"name": "A", "Full": {"ASCII": "$SECOND\r\n", "HEX": ""}})");
  const ModelEntry entry = findModelEntry(doc, "A");
  ASSERT_TRUE(entry.found);
  EXPECT_EQ(entry.commands[ColdStart], QByteArray("$COLD*00\r\n"));
  EXPECT_EQ(entry.commands[WarmStart], QByteArray("\xB5\x62\x06\x04"));
  EXPECT_TRUE(entry.commands[HotStart].isEmpty());
  EXPECT_TRUE(entry.commands[FullColdStart].isEmpty());  // only the first entry of a name counts
  EXPECT_EQ(entry.commands[Reboot], QByteArray("B5 62"));  // sent as the text it is
  EXPECT_TRUE(entry.commands[NoModelCommand].isEmpty());
  EXPECT_TRUE(entry.offlineAgnss);
  EXPECT_FALSE(entry.onlineAgnss);
}

TEST(ModelCommands, NamesMatchExactly) {
  const QJsonDocument doc = catalogue(R"json({"name": "HX8T(AA)", "Cold": {"ASCII": "x", "HEX": ""}})json");
  EXPECT_TRUE(findModelEntry(doc, "HX8T(AA)").found);
  EXPECT_FALSE(findModelEntry(doc, "hx8t(aa)").found);
  EXPECT_FALSE(findModelEntry(QJsonDocument(), "HX8T(AA)").found);
  const QJsonDocument notAnArray = QJsonDocument::fromJson(R"({"Model": {}})");
  EXPECT_FALSE(findModelEntry(notAnArray, "HX8T(AA)").found);
}

}  // namespace
