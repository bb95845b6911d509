#include "default_modeinfo.h"

#include <array>
#include <nlohmann/json.hpp>

#include "module_names.h"

namespace {

// Restart frames and queries in hexadecimal form.
constexpr const char* H01 = "B5 62 06 04 04 00 FF FF 01 00 0D 5F";
constexpr const char* H02 = "B5 62 06 04 04 00 00 00 01 00 0F 66";
constexpr const char* H03 = "B5 62 06 04 04 00 01 00 01 00 10 6A";
constexpr const char* H04 = "F1 D9 06 40 01 00 01 48 22";
constexpr const char* H05 = "F1 D9 06 40 01 00 03 4A 24";
constexpr const char* H06 = "F1 D9 06 40 01 00 02 49 23";
constexpr const char* H07 = "D3 00 07 3E 71 00 00 00 00 E0 82 D0 67";
constexpr const char* H08 = "D3 00 07 3E 71 00 00 00 00 00 A4 E5 F8";
constexpr const char* H09 = "D3 00 07 3E 71 00 00 00 00 20 A8 34 11";
constexpr const char* H10 = "D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87";
constexpr const char* H11 = "D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87 44 56 06 01 00 00 07 1B";
constexpr const char* H12 = "D3 00 06 3E 71 20 04 30 00 69 D9 9B";
constexpr const char* H13 =
    "2E 31 00 00 9C FF E9 F8 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 0F 00 00";
constexpr const char* H14 =
    "2E 31 00 00 35 D9 0C 95 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00";
constexpr const char* H15 =
    "2E 31 00 00 5B 0D 88 96 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 01 02 00 00";
constexpr const char* H16 =
    "2E 31 00 00 9C AC F7 CE 02 00 C9 32 00 00 00 00 04 00 00 00 00 00 00 00 CF 32 00 00";
constexpr const char* H17 =
    "0F F0 5A 03 00 19 00 04 00 00 00 00 FD A7 84 F9 D3 00 07 3E 71 00 00 00 00 F0 47 9E EE";
constexpr const char* H18 =
    "0F F0 5A 03 00 19 00 13 00 00 00 00 C4 D7 13 82 D3 00 07 3E 71 00 00 00 00 20 A8 34 11";
constexpr const char* H19 =
    "0F F0 5A 03 00 19 00 01 00 00 00 00 86 1E 9F 54 D3 00 07 3E 71 00 00 00 00 00 A4 E5 F8";
constexpr const char* H20 =
    "(0F F0 5A 03 00 1A 00 0A 00 00 00 00 7A C2 83 2D) D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87";
constexpr const char* H21 = "44 56 06 01 00 00 07 1B";
constexpr const char* H22 = "44 56 06 02 01 00 01 0A 2A";

// A command in its two forms; the sentence is stored without its closing CR LF, which the record adds.
struct Command {
  const char* sentence = "";
  const char* hex = "";
};

constexpr Command text(const char* sentence) { return {sentence, ""}; }
constexpr Command hex(const char* bytes) { return {"", bytes}; }
constexpr Command both(const char* sentence, const char* bytes) { return {sentence, bytes}; }
constexpr Command none{};

// The records of one set share every member but name and baud rate.
struct CommandSet {
  Command cold, hot, warm, full, ver, sn;
  const char* restart;
  bool agnss;
};

constexpr Command kPairCold = text("$PAIR006*3C"), kPairHot = text("$PAIR004*3E"), kPairWarm = text("$PAIR005*3F"),
                  kPairFull = text("$PAIR007*3D");
constexpr Command kPrvlCold = text("$PRVLCOLD*1C"), kPrvlHot = text("$PRVLHOT*4B"),
                  kPrvlWarm = text("$PRVLWARM*11"), kPrvlVersion = text("$PRVLVERNO*58");
constexpr Command kPstmCold = text("$PSTMCOLD*1E"), kPstmHot = text("$PSTMHOT*49"),
                  kPstmWarm = text("$PSTMWARM*13"), kPstmParams = text("$PSTMGETPAR,1,63*3B");
constexpr const char* kPairRestart = "$PAIR023*3B";
constexpr const char* kPrvlRestart = "$PRVLSRR*4B";
constexpr const char* kPstmRestart = "$PSTMSRR*49";
constexpr const char* kPstmChipId = "$PSTMDUMPCHIPID*09";

constexpr int kSetCount = 27;
// Set n is kCommandSets[n - 1]. Members in the order cold, hot, warm, full, VER, SN, restart, AGNSS flags.
constexpr std::array<CommandSet, kSetCount> kCommandSets = {{
    /* 1 */ {none, none, none, none, none, none, "", false},
    /* 2 */
    {text("$PMTK103*30"), text("$PMTK101*32"), text("$PMTK102*31"), none, text("$PNVERNO,R*20"), none, "", false},
    /* 3 */ {kPairCold, kPairHot, kPairWarm, kPairFull, kPrvlVersion, none, kPairRestart, true},
    /* 4 */ {kPairCold, kPairHot, kPairWarm, kPairFull, kPrvlVersion, hex(H21), kPairRestart, true},
    /* 5 */ {kPairCold, kPairHot, kPairWarm, kPairFull, kPrvlVersion, none, kPairRestart, false},
    /* 6 */ {text("$PCAS10,2*1E"), text("$PCAS10,0*1C"), text("$PCAS10,1*1D"), none, none, none, "", false},
    /* 7 */
    {text("$PGKC030,4,1*29"), text("$PGKC030,1,1*2C"), text("$PGKC030,2,1*2F"), none, text("$PGKC462,3*30"), none,
     "", false},
    /* 8 */ {text("$PNCOLD*1A"), text("$PNHOT*4D"), text("$PNWARM*17"), none, text("$PNVERNO*5E"), none, "", false},
    /* 9 */ {kPrvlCold, kPrvlHot, kPrvlWarm, none, kPrvlVersion, none, "", false},
    /* 10 */ {hex(H01), hex(H02), hex(H03), none, kPrvlVersion, none, "", false},
    /* 11 */ {hex(H04), hex(H05), hex(H06), none, none, none, "", false},
    /* 12 */ {hex(H04), hex(H05), hex(H06), none, none, text("$PRVLEGMR,R,5*62"), "", false},
    /* 13 */ {kPrvlCold, kPrvlHot, kPrvlWarm, none, kPrvlVersion, none, kPrvlRestart, false},
    /* 14 */ {hex(H04), hex(H05), hex(H06), none, kPrvlVersion, none, "", false},
    /* 15 */ {kPstmCold, kPstmHot, kPstmWarm, none, text("$PSTMGETPAR,1500*27"), none, kPstmRestart, false},
    /* 16 */
    {both(kPstmCold.sentence, H07), both(kPstmHot.sentence, H08), both(kPstmWarm.sentence, H09), none,
     both(kPstmParams.sentence, H11), text(kPstmChipId), kPstmRestart, false},
    /* 17 */
    {both(kPstmCold.sentence, H07), both(kPstmHot.sentence, H08), both(kPstmWarm.sentence, H09), none,
     both(kPstmParams.sentence, H10), both(kPstmChipId, H12), kPstmRestart, false},
    /* 18 */ {kPstmCold, kPstmHot, kPstmWarm, none, kPstmParams, text(kPstmChipId), kPstmRestart, false},
    /* 19 */ {hex(H07), hex(H08), hex(H09), none, hex(H10), hex(H12), "", false},
    /* 20 */ {hex(H07), hex(H08), hex(H09), none, hex(H11), hex(H12), "", false},
    /* 21 */
    {both(kPrvlCold.sentence, H13), both(kPrvlHot.sentence, H14), both(kPrvlWarm.sentence, H15), none,
     kPrvlVersion, none, kPrvlRestart, false},
    /* 22 */ {hex(H13), hex(H14), hex(H15), none, kPrvlVersion, hex(H16), "", false},
    /* 23 */ {none, none, none, none, kPrvlVersion, none, kPrvlRestart, false},
    /* 24 */ {kPstmCold, kPstmHot, kPstmWarm, none, kPstmParams, none, kPstmRestart, false},
    /* 25 */ {hex(H17), hex(H18), hex(H19), none, hex(H20), none, "", false},
    /* 26 */ {none, none, none, none, hex(H21), hex(H22), "", false},
    /* 27 */ {kPrvlCold, kPrvlHot, kPrvlWarm, none, kPrvlVersion, text("$PRVLUNIQID*16"), kPrvlRestart, false},
}};

// Consecutive records whose model ids rise by one with them; kUnlisted takes the names of models without an
// id, in order.
constexpr int kUnlisted = -1;
struct RecordRun {
  int count;
  int firstId;
  const char* baudRate;
  int set;
};

constexpr RecordRun kRecordRuns[] = {
    {1, 0, "9600", 1},        {2, 1, "9600", 2},        {1, 3, "115200", 2},      {1, kUnlisted, "115200", 2},
    {1, kUnlisted, "9600", 2}, {3, 6, "9600", 2},       {1, kUnlisted, "9600", 2}, {4, 10, "9600", 2},
    {5, 14, "115200", 3},     {1, 19, "115200", 4},     {5, 20, "115200", 3},     {1, 25, "115200", 5},
    {6, 26, "115200", 3},     {1, 35, "115200", 3},     {3, 32, "115200", 3},     {2, 36, "9600", 3},
    {1, 38, "9600", 5},       {1, 39, "460800", 1},     {2, 40, "9600", 6},       {1, 42, "9600", 7},
    {1, 44, "115200", 8},     {1, 45, "115200", 9},     {3, 46, "115200", 10},    {1, 49, "115200", 11},
    {4, 50, "115200", 12},    {1, 55, "115200", 13},    {1, 54, "115200", 13},    {5, 56, "115200", 13},
    {1, 61, "115200", 14},    {1, 62, "9600", 14},      {1, 63, "115200", 14},    {1, 65, "9600", 14},
    {1, 66, "115200", 14},    {1, 64, "115200", 14},    {1, 67, "460800", 14},    {11, 68, "115200", 15},
    {1, 79, "460800", 16},    {1, 80, "460800", 17},    {1, 81, "460800", 18},    {3, 82, "460800", 19},
    {2, 85, "460800", 20},    {1, 87, "460800", 19},    {2, 88, "460800", 21},    {1, 90, "460800", 22},
    {1, 91, "460800", 19},    {1, 92, "460800", 23},    {1, 93, "", 1},           {1, 94, "460800", 19},
    {1, 95, "460800", 24},    {1, 96, "115200", 24},    {1, 97, "460800", 25},    {1, 98, "", 1},
    {1, 99, "460800", 1},     {2, 100, "460800", 26},   {3, 102, "460800", 27},
};

constexpr int kRecordCount = 104;
constexpr int recordCount() {
  int total = 0;
  for (const RecordRun& run : kRecordRuns) total += run.count;
  return total;
}
static_assert(recordCount() == kRecordCount, "the record runs must cover every default record");

constexpr char kLineEnd[] = "\r\n";
constexpr int kIndent = 4;

std::string storedSentence(const char* sentence) {
  return *sentence == '\0' ? std::string() : std::string(sentence) + kLineEnd;
}

nlohmann::json command(const Command& c) { return {{"ASCII", storedSentence(c.sentence)}, {"HEX", c.hex}}; }

nlohmann::json record(const std::string& name, const char* baudRate, const CommandSet& set) {
  nlohmann::json r = {
      {"Cold", command(set.cold)},   {"Hot", command(set.hot)},
      {"Warm", command(set.warm)},   {"Full", command(set.full)},
      {"VER", command(set.ver)},     {"SN", command(set.sn)},
      {"Restart", storedSentence(set.restart)},
      {"baudRate", baudRate},        {"name", name},
  };
  if (set.agnss) {
    r["OffAGNSS"] = "true";
    r["OnAGNSS"] = "true";
  }
  return r;
}

}  // namespace

std::string defaultModeInfoText() {
  nlohmann::json models = nlohmann::json::array();
  std::size_t unlisted = 0;
  for (const RecordRun& run : kRecordRuns) {
    for (int i = 0; i < run.count; ++i) {
      const char* name =
          run.firstId == kUnlisted ? dv::kUnlistedModuleNames.at(unlisted++) : dv::kModuleNames.at(run.firstId + i);
      models.push_back(record(name, run.baudRate, kCommandSets.at(run.set - 1)));
    }
  }
  // nlohmann's objects keep their keys in byte order, which is the order the file wants.
  const std::string text = nlohmann::json{{"Model", models}}.dump(kIndent, ' ', false);
  std::string stored;
  stored.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // Strings hold their line breaks escaped, so every raw LF is a line end.
    if (c == '\n') {
      stored += kLineEnd;
    } else {
      stored += c;
    }
  }
  return stored;
}
