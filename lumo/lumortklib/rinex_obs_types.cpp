// Observation type lists of the observation header: the version 3 list per system and the version 2 list,
// whose two-character types become version 3 codes for each system.
#include "rinex_fields.hpp"
#include "rinex_header.hpp"

#include <cmath>
#include <cstring>

namespace lumo::rinex {
namespace {

constexpr int kMaxStored = kMaxTypes - 1;
constexpr int kLastCodeColumn = 58;  // a type starting beyond it continues on the next line
constexpr int kVersion3First = 7;
constexpr int kVersion3Step = 4;
constexpr int kVersion2First = 10;
constexpr int kVersion2Step = 6;
constexpr int kVersion2Systems = 6;  // G R E J S C: NavIC has no version 2 types
constexpr int kBeiDouList = 5;
constexpr double kBeiDouOldBandVersion = 3.02;  // wrote B1I as band 1
constexpr double kVersionTolerance = 1e-3;
constexpr double kTypesLastVersion2 = 2.99;
constexpr double kVersion212 = 2.12;

// Attribute a two-character version 3 code gets for its band, per list (GREJSCI) and band ("1256789").
constexpr char kBands[] = "1256789";
constexpr const char* kDefaultAttributes[kTypeListSystems] = {"CWX    ", "CCXX X ", "C XXXX ", "CXXX   ",
                                                              "C X    ", "XIXIIX ", "  A   A"};

// List index of each version 2 system, in list order.
constexpr int kVersion2ListSystems[kVersion2Systems] = {LUMO_SYS_GPS, LUMO_SYS_GLO, LUMO_SYS_GAL,
                                                        LUMO_SYS_QZS, LUMO_SYS_SBS, LUMO_SYS_BDS};

// One row of the version 2 conversion: the version 3 band and attribute per system (0 when the type means
// nothing to that system). Rows are tried in order; the first that matches decides.
struct Conversion {
  char first;                           // the type's first letter, 0 for any of C, L, D, S
  char second;                          // its second character
  int from;                             // +1: only from version 2.12 on, -1: only below 2.12, 0: always
  const char* codes[kVersion2Systems];  // per system (G R E J S C): band and attribute, nullptr for none
};
constexpr Conversion kConversions[] = {
    {'P', '1', 0, {"1W", "1P", nullptr, nullptr, nullptr, nullptr}},
    {'P', '2', 0, {"2W", "2P", nullptr, nullptr, nullptr, nullptr}},
    {'C', '1', -1, {"1C", "1C", "1X", "1C", "1C", nullptr}},
    {'C', '1', +1, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {'C', '2', +1, {"2W", "2C", nullptr, "2X", nullptr, "2X"}},
    {'C', '2', -1, {"2X", "2C", nullptr, "2X", nullptr, "2X"}},
    {0, 'A', +1, {"1C", "1C", nullptr, "1C", "1C", nullptr}},
    {0, 'B', +1, {"1X", nullptr, nullptr, "1X", nullptr, nullptr}},
    {0, 'C', +1, {"2X", nullptr, nullptr, "2X", nullptr, nullptr}},
    {0, 'D', +1, {nullptr, "2C", nullptr, nullptr, nullptr, nullptr}},
    {0, '1', +1, {"1W", "1P", "1X", nullptr, nullptr, "2X"}},
    {0, '1', -1, {"1C", "1C", "1X", "1C", "1C", nullptr}},
    {0, '2', 0, {"2W", "2P", nullptr, "2X", nullptr, "2X"}},
    {0, '5', 0, {"5X", nullptr, "5X", "5X", "5X", nullptr}},
    {0, '6', 0, {nullptr, nullptr, "6X", "6X", nullptr, "6X"}},
    {0, '7', 0, {nullptr, nullptr, "7X", nullptr, nullptr, "7X"}},
    {0, '8', 0, {nullptr, nullptr, "8X", nullptr, nullptr, nullptr}},
};

bool is_kind(char c) { return c == 'C' || c == 'L' || c == 'D' || c == 'S'; }

bool version_applies(int from, double version) {
  if (from > 0) return version >= kVersion212;
  if (from < 0) return version < kVersion212;
  return true;
}

// The version 3 code of a version 2 type for one system ("   " when it has no meaning there).
void convcode(double version, int list, const char* type, char* out) {
  std::strcpy(out, "   ");
  for (const Conversion& row : kConversions) {
    const bool letter = row.first ? type[0] == row.first : is_kind(type[0]);
    if (!letter || type[1] != row.second || !version_applies(row.from, version)) continue;
    if (const char* code = row.codes[list]) {
      out[0] = type[0] == 'P' ? 'C' : type[0];
      out[1] = code[0];
      out[2] = code[1];
    }
    break;
  }
  LUMO_trace(2, "convcode: ver=%.2f sys=%2d type= %s -> %s\n", version, kVersion2ListSystems[list], type, out);
}

}  // namespace

void ObsHeaderDecoder::start_version3_list(const char* line, int size, Header& header) {
  const char* letter = std::strchr(kTypeListLetters, line[0]);
  if (line[0] == '\0' || !letter) {
    LUMO_trace(2, "invalid system code: sys=%c\n", line[0]);
    return;
  }
  list_ = static_cast<int>(letter - kTypeListLetters);
  announced_ = to_int(field_number(line, size, 3, 3));
  read_ = stored_ = 0;
  header.types[list_][0][0] = '\0';
  header.types_changed = true;
  continue_list(line, size, header, kVersion3First);
}

void ObsHeaderDecoder::start_version2_list(const char* line, int size, Header& header) {
  list_ = kVersion2List;
  announced_ = to_int(field_number(line, size, 0, 6));
  read_ = stored_ = 0;
  for (int i = 0; i < kVersion2Systems; ++i) header.types[i][0][0] = '\0';
  header.types_changed = true;
  continue_list(line, size, header, kVersion2First);
}

void ObsHeaderDecoder::continue_list(const char* line, int size, Header& header, int column) {
  const bool v2 = list_ == kVersion2List;
  const int step = v2 ? kVersion2Step : kVersion3Step;
  for (; read_ < announced_ && column <= kLastCodeColumn; ++read_, column += step) {
    char code[kTypeChars];
    field_text(line, size, column, v2 ? 2 : 3, code, kTypeChars);
    if (stored_ >= kMaxStored) continue;
    if (v2) {
      store_version2_type(code, header);
    } else {
      store_version3_code(code, header);
    }
  }
  if (read_ >= announced_) end_list();
}

void ObsHeaderDecoder::store_version3_code(const char* code, Header& header) {
  char* out = header.types[list_][stored_];
  std::strcpy(out, code);
  header.types[list_][++stored_][0] = '\0';
  if (list_ == kBeiDouList && std::fabs(header.version - kBeiDouOldBandVersion) < kVersionTolerance && out[1] == '1') {
    out[1] = '2';
  }
  const char* band = out[1] ? std::strchr(kBands, out[1]) : nullptr;
  if (out[0] && band && out[2] == '\0') {
    out[2] = kDefaultAttributes[list_][band - kBands];
    out[3] = '\0';
    LUMO_trace(2, "set default for unknown code: sys=%c code=%s\n", kTypeListLetters[list_], out);
  }
}

void ObsHeaderDecoder::store_version2_type(const char* type, Header& header) {
  if (header.version > kTypesLastVersion2) return;
  for (int i = 0; i < kVersion2Systems; ++i) {
    convcode(header.version, i, type, header.types[i][stored_]);
    header.types[i][stored_ + 1][0] = '\0';
  }
  ++stored_;
}

}  // namespace lumo::rinex
