#include "rinex_header.hpp"

#include "rinex_fields.hpp"

#include <cstring>

namespace lumo::rinex {
namespace {

constexpr int kHeaderLinesWithoutVersion = 1024;  // a file that long without "RINEX VERSION / TYPE" is no RINEX
constexpr int kMinLabelledLine = 61;              // shorter lines carry no label
constexpr int kNameChars = 60;
constexpr int kShortTextChars = 20;
constexpr int kPositionWidth = 14;
constexpr int kMinChannel = -7;
constexpr int kMaxChannel = 6;
constexpr int kChannelOffset = 8;  // the frequency table holds channel + 8, 0 for none
constexpr int kFrequencyEntries = 8;
constexpr int kFrequencyEntryChars = 7;
constexpr int kFrequencyFirstColumn = 4;
constexpr int kGloBiasColumns[] = {5, 18, 31, 44};
constexpr int kGloBiasWidth = 8;

// Indices of the UTC parameter arrays.
constexpr int kUtcLeap = 4;
constexpr int kUtcLeapWeek = 5;
constexpr int kUtcLeapDay = 6;
constexpr int kUtcLeapFuture = 7;
constexpr int kIrnUtcExtra = 8;

struct SystemChar {
  char c;
  int system;
  int time_system;
};
// Character 40 of the version line.
constexpr SystemChar kSystemChars[] = {
    {' ', LUMO_SYS_GPS, kTimeGps}, {'G', LUMO_SYS_GPS, kTimeGps}, {'R', LUMO_SYS_GLO, kTimeUtc},
    {'E', LUMO_SYS_GAL, kTimeGal}, {'S', LUMO_SYS_SBS, kTimeGps}, {'J', LUMO_SYS_QZS, kTimeQzs},
    {'C', LUMO_SYS_BDS, kTimeBds}, {'I', LUMO_SYS_IRN, kTimeIrn}, {'M', LUMO_SYS_ALL, kTimeGps},
};

struct TimeSystemName {
  const char* name;
  int time_system;
};
constexpr TimeSystemName kTimeSystemNames[] = {{"GPS", kTimeGps}, {"GLO", kTimeUtc}, {"GAL", kTimeGal},
                                               {"QZS", kTimeQzs}, {"BDT", kTimeBds}, {"IRN", kTimeIrn}};

// Continuation lines of a type list leave the system and count columns blank.
bool blank_count(const char* line, int size) {
  constexpr int kCountColumns = 6;
  for (int i = 0; i < kCountColumns && i < size; ++i) {
    if (line[i] != ' ') return false;
  }
  return true;
}

void read_numbers(const char* line, int size, int first, int width, double* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = field_number(line, size, first + i * width, width);
}

void decode_version(const char* line, int size, Header& header) {
  header.version = field_number(line, size, 0, 9);
  header.type = size > 20 ? line[20] : ' ';
  const char c = size > 40 ? line[40] : ' ';
  for (const SystemChar& s : kSystemChars) {
    if (s.c == c) {
      header.nav_system = s.system;
      header.time_system = s.time_system;
      return;
    }
  }
  LUMO_trace(2, "not supported satellite system: %c\n", c);
}

void decode_leap_seconds(const char* line, int size, LUMO_NAV_S* nav) {
  if (!nav) return;
  nav->utc_gps[kUtcLeap] = field_number(line, size, 0, 6);
  nav->utc_gps[kUtcLeapFuture] = field_number(line, size, 6, 6);
  nav->utc_gps[kUtcLeapWeek] = field_number(line, size, 12, 6);
  nav->utc_gps[kUtcLeapDay] = field_number(line, size, 18, 6);
}

void decode_frequency_numbers(const char* line, int size, LUMO_NAV_S* nav) {
  if (!nav) return;
  for (int i = 0; i < kFrequencyEntries; ++i) {
    const int at = kFrequencyFirstColumn + i * kFrequencyEntryChars;
    if (at >= size || line[at] != 'R') continue;
    const int slot = to_int(field_number(line, size, at + 1, 2));
    const int channel = to_int(field_number(line, size, at + 4, 2));
    if (slot >= 1 && slot <= LUMO_MAXPRNGLO && channel >= kMinChannel && channel <= kMaxChannel) {
      nav->glo_fcn[slot - 1] = channel + kChannelOffset;
    }
  }
}

void decode_station(const char* line, int size, LUMO_STA_S* sta) {
  if (!sta) return;
  const int n = static_cast<int>(sizeof(sta->name));
  if (has_label(line, size, "MARKER NAME")) {
    field_text(line, size, 0, kNameChars, sta->name, n);
  } else if (has_label(line, size, "MARKER NUMBER")) {
    field_text(line, size, 0, kShortTextChars, sta->marker, n);
  } else if (has_label(line, size, "REC # / TYPE / VERS")) {
    field_text(line, size, 0, kShortTextChars, sta->recsno, n);
    field_text(line, size, 20, kShortTextChars, sta->rectype, n);
    field_text(line, size, 40, kShortTextChars, sta->recver, n);
  } else if (has_label(line, size, "ANT # / TYPE")) {
    field_text(line, size, 0, kShortTextChars, sta->antsno, n);
    field_text(line, size, 20, kShortTextChars, sta->antdes, n);
  } else if (has_label(line, size, "APPROX POSITION XYZ")) {
    read_numbers(line, size, 0, kPositionWidth, sta->pos, 3);
  } else if (has_label(line, size, "ANTENNA: DELTA H/E/N")) {
    double hen[3];
    read_numbers(line, size, 0, kPositionWidth, hen, 3);
    sta->del[0] = hen[1];
    sta->del[1] = hen[2];
    sta->del[2] = hen[0];
  } else if (has_label(line, size, "GLONASS COD/PHS/BIS")) {
    for (int i = 0; i < 4; ++i) sta->glo_cp_bias[i] = field_number(line, size, kGloBiasColumns[i], kGloBiasWidth);
  }
}

void decode_time_system(const char* line, int size, Header& header) {
  if (size < 51) return;
  for (const TimeSystemName& t : kTimeSystemNames) {
    if (std::strncmp(line + 48, t.name, 3) == 0) header.time_system = t.time_system;
  }
}

// The eight-value ionosphere arrays hold alpha (first four) and beta (last four).
double* iono_values(LUMO_NAV_S* nav, const char* line) {
  if (std::strncmp(line, "GPSA", 4) == 0) return nav->ion_gps;
  if (std::strncmp(line, "GPSB", 4) == 0) return nav->ion_gps + 4;
  if (std::strncmp(line, "GAL", 3) == 0) return nav->ion_gal;
  if (std::strncmp(line, "QZSA", 4) == 0) return nav->ion_qzs;
  if (std::strncmp(line, "QZSB", 4) == 0) return nav->ion_qzs + 4;
  if (std::strncmp(line, "BDSA", 4) == 0) return nav->ion_bds;
  if (std::strncmp(line, "BDSB", 4) == 0) return nav->ion_bds + 4;
  if (std::strncmp(line, "IRNA", 4) == 0) return nav->ion_irn;
  if (std::strncmp(line, "IRNB", 4) == 0) return nav->ion_irn + 4;
  return nullptr;
}

double* utc_values(LUMO_NAV_S* nav, const char* line) {
  if (std::strncmp(line, "GPUT", 4) == 0) return nav->utc_gps;
  if (std::strncmp(line, "GAUT", 4) == 0) return nav->utc_gal;
  if (std::strncmp(line, "QZUT", 4) == 0) return nav->utc_qzs;
  if (std::strncmp(line, "BDUT", 4) == 0) return nav->utc_bds;
  if (std::strncmp(line, "SBUT", 4) == 0) return nav->utc_sbs;
  if (std::strncmp(line, "IRUT", 4) == 0) return nav->utc_irn;
  return nullptr;
}

void decode_time_correction(const char* line, int size, LUMO_NAV_S* nav) {
  if (double* utc = utc_values(nav, line)) {
    utc[0] = field_number(line, size, 5, 17);
    utc[1] = field_number(line, size, 22, 16);
    utc[2] = field_number(line, size, 38, 7);
    utc[3] = field_number(line, size, 45, 5);
    if (utc == nav->utc_irn) nav->utc_irn[kIrnUtcExtra] = 0.0;
  } else if (std::strncmp(line, "GLUT", 4) == 0) {
    nav->utc_glo[0] = -field_number(line, size, 5, 17);  // the file gives the correction with the other sign
  } else if (std::strncmp(line, "GLGP", 4) == 0) {
    nav->utc_glo[1] = field_number(line, size, 5, 17);
  }
}

// Navigation header (types N, J and L).
void decode_navh(const char* line, int size, LUMO_NAV_S* nav) {
  LUMO_trace(4, "decode_navh:\n");
  if (!nav) return;
  if (has_label(line, size, "ION ALPHA")) {
    read_numbers(line, size, 2, 12, nav->ion_gps, 4);
  } else if (has_label(line, size, "ION BETA")) {
    read_numbers(line, size, 2, 12, nav->ion_gps + 4, 4);
  } else if (has_label(line, size, "DELTA-UTC: A0,A1,T,W")) {
    nav->utc_gps[0] = field_number(line, size, 3, 19);
    nav->utc_gps[1] = field_number(line, size, 22, 19);
    nav->utc_gps[2] = field_number(line, size, 41, 9);
    nav->utc_gps[3] = field_number(line, size, 50, 9);
  } else if (has_label(line, size, "IONOSPHERIC CORR")) {
    if (double* ion = iono_values(nav, line)) read_numbers(line, size, 5, 12, ion, 4);
  } else if (has_label(line, size, "TIME SYSTEM CORR")) {
    decode_time_correction(line, size, nav);
  } else if (has_label(line, size, "LEAP SECONDS")) {
    decode_leap_seconds(line, size, nav);
  }
}

}  // namespace

void ObsHeaderDecoder::decode(const char* line, int size, Header& header, LUMO_NAV_S* nav, LUMO_STA_S* sta) {
  LUMO_trace(4, "decode_obsh: ver=%.2f\n", header.version);
  const bool v3_list = has_label(line, size, "SYS / # / OBS TYPES");
  const bool v2_list = has_label(line, size, "# / TYPES OF OBSERV");
  if (list_ != kNoList) {
    const bool continues = blank_count(line, size) && (list_ == kVersion2List ? v2_list : v3_list);
    if (continues) {
      continue_list(line, size, header, list_ == kVersion2List ? 10 : 7);
      return;
    }
    end_list();
  }
  if (v3_list) {
    start_version3_list(line, size, header);
  } else if (v2_list) {
    start_version2_list(line, size, header);
  } else if (has_label(line, size, "TIME OF FIRST OBS")) {
    decode_time_system(line, size, header);
  } else if (has_label(line, size, "GLONASS SLOT / FRQ #")) {
    decode_frequency_numbers(line, size, nav);
  } else if (has_label(line, size, "LEAP SECONDS")) {
    decode_leap_seconds(line, size, nav);
  } else {
    decode_station(line, size, sta);
  }
}

int read_header(LineReader& lines, Header& header, LUMO_NAV_S* nav, LUMO_STA_S* sta) {
  LUMO_trace(3, "readrnxh:\n");
  ObsHeaderDecoder obs;
  int counted = 0;
  while (lines.next()) {
    const char* line = lines.text();
    const int size = lines.size();
    if (size < kMinLabelledLine) continue;
    if (has_label(line, size, "RINEX VERSION / TYPE")) {
      decode_version(line, size, header);
      continue;
    }
    if (has_label(line, size, "PGM / RUN BY / DATE") || has_label(line, size, "COMMENT")) continue;
    switch (header.type) {
      case 'O': obs.decode(line, size, header, nav, sta); break;
      case 'N':
      case 'J':
      case 'L': decode_navh(line, size, nav); break;
      // GLONASS (G) and SBAS (H) navigation headers hold nothing the reader keeps, nor do clock headers.
      case 'G': LUMO_trace(4, "decode_gnavh:\n"); break;
      case 'H': LUMO_trace(4, "decode_hnavh:\n"); break;
      default: break;
    }
    if (has_label(line, size, "END OF HEADER")) return 1;
    if (++counted >= kHeaderLinesWithoutVersion && header.type == ' ') break;
  }
  return 0;
}

int selected_systems(const char* opt) {
  const char* p = opt ? std::strstr(opt, "-SYS=") : nullptr;
  if (!p) return LUMO_SYS_ALL;
  int mask = LUMO_SYS_NONE;
  for (p += 5; *p && *p != ' '; ++p) {
    switch (*p) {
      case 'G': mask |= LUMO_SYS_GPS; break;
      case 'R': mask |= LUMO_SYS_GLO; break;
      case 'E': mask |= LUMO_SYS_GAL; break;
      case 'J': mask |= LUMO_SYS_QZS; break;
      case 'C': mask |= LUMO_SYS_BDS; break;
      case 'I': mask |= LUMO_SYS_IRN; break;
      case 'S': mask |= LUMO_SYS_SBS; break;
      default: break;
    }
  }
  return mask;
}

}  // namespace lumo::rinex
