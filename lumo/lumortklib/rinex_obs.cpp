// The observation body: epoch lines, satellite lines and the records they give, with loss-of-lock flags carried
// over epochs that the time window leaves out.
#include "rinex_obs.hpp"

#include "rinex_arrays.hpp"
#include "rinex_fields.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace lumo::rinex {
namespace {

constexpr int kObsGrowthFirst = 262144;  // records of the first allocation
constexpr int kObsValueWidth = 14;          // the number of a 16-character value field
constexpr int kFieldStep = 16;
constexpr int kVersion3FirstField = 3;
constexpr int kVersion2LineEnd = 80;  // a version 2 field starting here continues on the next line
constexpr int kVersion2IdsPerLine = 12;
constexpr int kVersion2IdColumn = 32;
constexpr int kObsIdChars = 3;
constexpr double kObsLastVersion2 = 2.99;
constexpr double kDuplicateRuleVersion = 2.11;  // up to here a type's slot is its frequency index
constexpr double kObsSnrUnit = 0.001;
constexpr double kMaxSnr = 65535.0;
constexpr int kKindPseudorange = 0;
constexpr int kKindPhase = 1;
constexpr int kKindDoppler = 2;
constexpr int kKindSnr = 3;
constexpr int kFlagPowerFailure = 1;  // flags 0 and 1 carry satellite lines
constexpr int kFlagMoving = 2;        // flags 2 to 5 carry event records
constexpr int kFlagNewSite = 3;
constexpr int kFlagHeader = 4;
constexpr int kFlagEvent = 5;
constexpr int kFlagCycleSlips = 6;
constexpr int kLliBits = 3;  // bit 0 loss of lock, bit 1 half-cycle ambiguity
constexpr uint8_t kLliSlip = 1;

// Type lists and signal tables in list order (GREJSCI).
constexpr int kListSystems[kTypeListSystems] = {LUMO_SYS_GPS, LUMO_SYS_GLO, LUMO_SYS_GAL, LUMO_SYS_QZS,
                                                LUMO_SYS_SBS, LUMO_SYS_BDS, LUMO_SYS_IRN};

int list_of(int system) {
  for (int i = 0; i < kTypeListSystems; ++i) {
    if (kListSystems[i] == system) return i;
  }
  return 0;  // other systems read with the GPS table
}

bool blank(const char* line, int size, int from, int to) {
  for (int i = from; i < to && i < size; ++i) {
    if (line[i] != ' ') return false;
  }
  return true;
}

struct Epoch {
  int count = 0;  // lines that follow
  int flag = 0;
  LUMO_TIME_S time = {};
  bool refused = false;  // its date or time is impossible: its records are not stored
  int sats[kMaxEpochSats] = {};  // version 2: the satellites of the epoch line, in line order
};

// Everything one observation body works with.
struct ObsReader {
  LineReader& lines;
  Header& header;
  const char* opt;
  int systems;
  LUMO_STA_S* sta;
  FileReport& report;
  ObsHeaderDecoder decoder;
  SignalTable tables[kTypeListSystems];

  bool version2() const { return header.version <= kObsLastVersion2; }

  void build_tables() {
    for (int i = 0; i < kTypeListSystems; ++i) assign_sigpos(header.types[i], kListSystems[i], opt, tables[i]);
    header.types_changed = false;
  }

  // Version 2 satellite ids beyond the first line continue on lines blank before the id column.
  void read_version2_ids(const char* line, int size, Epoch& e) {
    int column = kVersion2IdColumn;
    for (int j = 0; j < e.count; ++j, column += kObsIdChars) {
      if (j > 0 && j % kVersion2IdsPerLine == 0) {
        if (!lines.next()) {
          e.count = j;
          break;
        }
        line = lines.text();
        size = lines.size();
        if (!blank(line, size, 0, kVersion2IdColumn)) {
          lines.hold();  // the list ended early: this line is the first satellite's
          e.count = j;
          ++report.short_epochs;
          break;
        }
        column = kVersion2IdColumn;
      }
      if (j < kMaxEpochSats) {
        char id[kObsIdChars + 1];
        field_text(line, size, column, kObsIdChars, id, sizeof(id));
        e.sats[j] = LUMO_satid2no(id);
      }
    }
  }

  // Reads an epoch line: the number of lines that follow, 0 when the line starts no epoch.
  int decode_obsepoch(const char* line, int size, Epoch& e) {
    const bool v2 = version2();
    e.count = to_int(field_number(line, size, v2 ? 29 : 32, 3));
    e.flag = to_int(field_number(line, size, v2 ? 28 : 31, 1));
    if (!v2 && line[0] != '>') return reject_epoch(line, size);  // only '>' starts a version 3 epoch
    if (e.count <= 0) return e.count < 0 ? reject_epoch(line, size) : 0;
    if (e.flag >= kFlagMoving && e.flag <= kFlagEvent) return e.count;
    const EpochField time = v2 ? epoch_field(line, 0, 26, &e.time) : epoch_field(line, 1, 28, &e.time);
    if (time != EpochField::kTime) {
      LUMO_trace(2, v2 ? "rinex obs invalid epoch: epoch=%26.26s\n" : "rinex obs invalid epoch: epoch=%29.29s\n", line);
    }
    if (time == EpochField::kUnreadable) return reject_epoch(line, size);
    // An impossible date still announces its lines: they are read over as the epoch's, not taken for epochs.
    e.refused = time == EpochField::kImpossible;
    if (e.refused) ++report.impossible_dates;
    if (v2) read_version2_ids(line, size, e);
    return e.count;
  }

  int reject_epoch(const char* line, int size) {
    if (!blank(line, size, 0, size)) ++report.bad_epoch_lines;
    return 0;
  }

  // Decodes one satellite (its line, and in version 2 its continuation lines) into the record; false when the
  // record is dropped. sat is the version 2 satellite from the epoch line.
  bool decode_obsdata(const char* line, int size, const LUMO_TIME_S& time, int sat, LUMO_OBS_DATA_S& rec) {
    const bool v2 = version2();
    if (!v2) {
      char id[kObsIdChars + 1];
      field_text(line, size, 0, kObsIdChars, id, sizeof(id));
      sat = LUMO_satid2no(id);
      if (!sat) LUMO_trace(2, "decode_obsdata: unsupported sat sat=%s\n", id);
    }
    const int system = sat ? LUMO_satsys(sat, nullptr) : LUMO_SYS_GPS;
    const SignalTable& t = tables[list_of(system)];
    const bool keep = sat && (system & systems);
    if (!sat) ++report.unknown_ids;
    if (!keep && !v2) return false;  // a version 3 satellite has no further lines to read over

    double value[kMaxTypes];
    uint8_t lli[kMaxTypes];
    int slot[kMaxTypes];
    for (int i = 0, column = v2 ? 0 : kVersion3FirstField; i < t.n; ++i, column += kFieldStep) {
      if (v2 && column >= kVersion2LineEnd) {
        const bool more = lines.next();
        line = more ? lines.text() : "";
        size = more ? lines.size() : 0;
        column = 0;
      }
      value[i] = field_cut(size, column, kObsValueWidth) ? 0.0 : field_number(line, size, column, kObsValueWidth);
      if (value[i] != 0.0) value[i] += t.shift[i];
      const char flag = column + kObsValueWidth < size ? line[column + kObsValueWidth] : ' ';
      lli[i] = flag >= '0' && flag <= '9' ? static_cast<uint8_t>((flag - '0') & kLliBits) : 0;
      slot[i] = header.version <= kDuplicateRuleVersion ? t.frequency[i] : t.slot[i];
      if (slot[i] >= kSlots) slot[i] = -1;
    }
    if (!keep) return false;
    if (header.version <= kDuplicateRuleVersion) {
      settle_duplicates(t, value, slot, 0, kFrequencySlots);
      settle_duplicates(t, value, slot, 1, kFrequencySlots + 1);
    }

    std::memset(&rec, 0, sizeof(rec));
    rec.time = time;
    rec.sat = static_cast<uint8_t>(sat);
    for (int i = 0; i < t.n; ++i) {
      if (value[i] == 0.0) continue;
      const int s = slot[i];
      if (s < 0) {
        ++report.unslotted_values;
        continue;
      }
      switch (t.kind[i]) {
        case kKindPseudorange:
          rec.P[s] = value[i];
          rec.code[s] = t.code[i];
          break;
        case kKindPhase:
          rec.L[s] = value[i];
          rec.LLI[s] = lli[i];
          break;
        case kKindDoppler: rec.D[s] = static_cast<float>(value[i]); break;
        case kKindSnr: rec.SNR[s] = snr(value[i]); break;
        default: break;
      }
    }
    return true;
  }

  static uint16_t snr(double value) {
    const double units = value / kObsSnrUnit + 0.5;
    if (!(units > 0.0)) return 0;
    return static_cast<uint16_t>(units < kMaxSnr ? units : kMaxSnr);
  }

  // Version 2.11 and older: of the first two pseudoranges of one slot (such as C1 and P1), the one present,
  // or of two the one of higher priority, keeps the slot; the other goes to the extra slot.
  static void settle_duplicates(const SignalTable& t, const double* value, int* slot, int own, int extra) {
    int found[2];
    int n = 0;
    for (int i = 0; i < t.n && n < 2; ++i) {
      if (t.kind[i] == kKindPseudorange && slot[i] == own) found[n++] = i;
    }
    if (n < 2) return;
    const int a = found[0];
    const int b = found[1];
    if (value[a] == 0.0 && value[b] == 0.0) {
      slot[a] = slot[b] = -1;
    } else if (value[b] == 0.0) {
      slot[b] = -1;
    } else if (value[a] == 0.0) {
      slot[a] = -1;
    } else if (t.priority[b] > t.priority[a]) {
      slot[a] = extra;
    } else {
      slot[b] = extra;
    }
  }

  // Skips the continuation lines of a version 2 satellite that is not stored.
  void skip_satellite() {
    if (!version2()) return;
    const int fields_per_line = kVersion2LineEnd / kFieldStep;
    for (int extra = (tables[0].n - 1) / fields_per_line; extra > 0; --extra) {
      if (!lines.next()) return;
    }
  }

  // Reads one epoch into buf: the number of records, -1 at the end of the file. refused: the epoch's date or
  // time is impossible, so its records only carry their loss-of-lock flags forward.
  int readrnxobsrec(LUMO_OBS_DATA_S* buf, bool& refused) {
    if (header.types_changed) build_tables();
    Epoch e;
    int n = 0;
    int read = 0;  // lines read after the epoch line
    bool in_epoch = false;
    while (lines.next()) {
      const char* line = lines.text();
      const int size = lines.size();
      if (!in_epoch) {
        in_epoch = decode_obsepoch(line, size, e) > 0;
        refused = e.refused;
        continue;
      }
      if (!version2() && line[0] == '>') {
        lines.hold();  // an epoch line always starts an epoch: this one came early
        ++report.short_epochs;
        return end_epoch(e, n);
      }
      if (e.flag <= kFlagPowerFailure || e.flag == kFlagCycleSlips) {
        const bool room = n < kMaxEpochSats && (!version2() || read < kMaxEpochSats);
        if (room) {
          if (decode_obsdata(line, size, e.time, version2() ? e.sats[read] : 0, buf[n])) ++n;
        } else {
          ++report.beyond_limit;
          skip_satellite();
        }
      } else if (e.flag == kFlagNewSite || e.flag == kFlagHeader) {
        decoder.decode(line, size, header, nullptr, sta);
      }
      if (++read >= e.count) return end_epoch(e, n);
    }
    if (!in_epoch) return -1;
    ++report.short_epochs;  // the file ends inside the epoch: keep what was read
    end_epoch(e, n);
    return n > 0 ? n : -1;
  }

  int end_epoch(const Epoch& e, int n) {
    if (e.flag == kFlagNewSite || e.flag == kFlagHeader) decoder.end_list();
    return n;
  }
};

int addobsdata(LUMO_OBS_S* obs, const LUMO_OBS_DATA_S& rec) {
  const int grown = obs->nmax <= 0 ? kObsGrowthFirst : obs->nmax > INT_MAX / 2 ? INT_MAX : obs->nmax * 2;
  if (!make_room(obs->data, obs->n, obs->nmax, grown)) {
    LUMO_trace(1, "addobsdata: malloc error n=%dx%d\n", static_cast<int>(sizeof(LUMO_OBS_DATA_S)), grown);
    return -1;
  }
  obs->data[obs->n++] = rec;
  return 1;
}

}  // namespace

int readrnxobs(LineReader& lines, Header& header, const ObsWindow& window, const char* opt, int rcv, LUMO_OBS_S* obs,
               LUMO_STA_S* sta, FileReport& report) {
  if (!obs || rcv > kMaxReceiver) return 0;
  auto* buf = static_cast<LUMO_OBS_DATA_S*>(std::calloc(kMaxEpochSats, sizeof(LUMO_OBS_DATA_S)));
  if (!buf) return 0;
  uint8_t slips[LUMO_MAXSAT][kSlots] = {};
  ObsReader reader{lines, header, opt, selected_systems(opt), sta, report, {}, {}};
  int stat = 0;
  bool refused = false;
  for (int n; stat >= 0 && (n = reader.readrnxobsrec(buf, refused)) >= 0;) {
    for (int i = 0; i < n; ++i) {
      if (header.time_system == kTimeUtc) buf[i].time = LUMO_utc2gpst(buf[i].time);
      for (int s = 0; s < kSlots; ++s) {
        if (buf[i].LLI[s] & kLliSlip) slips[buf[i].sat - 1][s] = 1;
      }
    }
    if (refused || (n > 0 && !LUMO_screent(buf[0].time, window.start, window.end, window.interval))) continue;
    for (int i = 0; i < n && stat >= 0; ++i) {
      uint8_t* slip = slips[buf[i].sat - 1];
      for (int s = 0; s < kSlots; ++s) {
        if (slip[s]) buf[i].LLI[s] |= kLliSlip;
        slip[s] = 0;
      }
      buf[i].rcv = static_cast<uint8_t>(rcv);
      stat = addobsdata(obs, buf[i]);
    }
  }
  std::free(buf);
  return stat;
}

}  // namespace lumo::rinex
