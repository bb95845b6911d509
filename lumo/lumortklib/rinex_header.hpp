// The header of a RINEX file: what it tells the body (version, file type, systems, observation types) and what
// it stores into the caller's navigation and station records.
#pragma once

#include "lumo_rtk.h"
#include "rinex_lines.hpp"

namespace lumo::rinex {

constexpr int kTypeListSystems = 7;  // one observation type list per system letter of kTypeListLetters
constexpr int kMaxTypes = 64;        // per list; the last entry stays empty and ends the list
constexpr int kTypeChars = 4;        // three characters and the terminator
constexpr char kTypeListLetters[] = "GREJSCI";

// Time systems of observation times.
enum TimeSystem { kTimeGps = 0, kTimeUtc = 1, kTimeGal = 3, kTimeQzs = 4, kTimeBds = 5, kTimeIrn = 6 };

// Observation type lists such as "C1C", "L2W"; an empty entry ends a list. Version 2 files hold the same
// columns in the first six lists, with "   " where a type means nothing to a system.
using TypeLists = char[kTypeListSystems][kMaxTypes][kTypeChars];

struct Header {
  double version = 2.10;
  char type = ' ';
  int nav_system = LUMO_SYS_GPS;
  int time_system = kTimeGps;
  TypeLists types = {};
  // Set whenever a type list changes; the observation body then rebuilds its signal tables.
  bool types_changed = true;
};

// Decodes observation header lines one at a time, also inside the body (event records of flags 3 and 4). A type
// list continues only on the next line with the same label and a blank system column; any other line ends it.
class ObsHeaderDecoder {
 public:
  void decode(const char* line, int size, Header& header, LUMO_NAV_S* nav, LUMO_STA_S* sta);
  // Ends a type list that still waits for its continuation.
  void end_list() { list_ = kNoList; }

 private:
  static constexpr int kNoList = -1;
  static constexpr int kVersion2List = kTypeListSystems;

  void start_version3_list(const char* line, int size, Header& header);
  void start_version2_list(const char* line, int size, Header& header);
  void continue_list(const char* line, int size, Header& header, int first_column);
  void store_version3_code(const char* code, Header& header);
  void store_version2_type(const char* type, Header& header);

  int list_ = kNoList;  // the list being read, kVersion2List for the version 2 list
  int announced_ = 0;   // types the count announces
  int read_ = 0;        // types read, also those beyond the list's room
  int stored_ = 0;      // types stored
};

// Reads the header up to "END OF HEADER": 1 on success, 0 when the file has no valid header.
int read_header(LineReader& lines, Header& header, LUMO_NAV_S* nav, LUMO_STA_S* sta);

// The systems selected by "-SYS=" in the option text: all systems without it.
int selected_systems(const char* opt);

}  // namespace lumo::rinex
