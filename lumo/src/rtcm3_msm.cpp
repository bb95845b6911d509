// MSM4/MSM7 parsing into satellite and cell lists, and the regroupings per satellite and per signal.
#include "lumo_rtcm3_msm.h"

#include "rtcm3_msm_header.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using lumo::rtcm3::FieldReader;
using lumo::rtcm3::Items;
using lumo::rtcm3::kNullPointerTextMsm;

constexpr const char* kTooManyCells = "%s returning LUMO_ERROR_E2LEN:  more than 64 cells.\n";
constexpr const char* kCellsNoMemory = "%s returning LUMO_ERROR_E2LEN:  out of memory.\n";

struct Msm4 {
  using Record = LUMO_RTCM3_MSG_MSM4_T;
  using Sat = LUMO_RTCM3_MSM4_SAT_T;
  using Cell = LUMO_RTCM3_MSM4_CELL_T;
  using SatSig = LUMO_RTCM3_MSM4_SAT_SIG_T;
  using SigSat = LUMO_RTCM3_MSM4_SIG_SAT_T;
};

struct Msm7 {
  using Record = LUMO_RTCM3_MSG_MSM7_T;
  using Sat = LUMO_RTCM3_MSM7_SAT_T;
  using Cell = LUMO_RTCM3_MSM7_CELL_T;
  using SatSig = LUMO_RTCM3_MSM7_SAT_SIG_T;
  using SigSat = LUMO_RTCM3_MSM7_SIG_SAT_T;
};

void read_columns(Items<LUMO_RTCM3_MSM4_SAT_T> items, FieldReader& reader) {
  LUMO_RTCM3_MSM4_SAT_FIELDS(LUMO_MSM_READ_COLUMN)
}
void read_columns(Items<LUMO_RTCM3_MSM7_SAT_T> items, FieldReader& reader) {
  LUMO_RTCM3_MSM7_SAT_FIELDS(LUMO_MSM_READ_COLUMN)
}
void read_columns(Items<LUMO_RTCM3_MSM4_CELL_T> items, FieldReader& reader) {
  LUMO_RTCM3_MSM4_CELL_FIELDS(LUMO_MSM_READ_COLUMN)
}
void read_columns(Items<LUMO_RTCM3_MSM7_CELL_T> items, FieldReader& reader) {
  LUMO_RTCM3_MSM7_CELL_FIELDS(LUMO_MSM_READ_COLUMN)
}


// Appends a new zeroed element to the list; NULL when memory runs out (nothing appended). Taken with malloc and
// zeroed here, since the C library serves malloc from the thread's cache of recently freed blocks and calloc not.
template <typename T>
T* append_new(LUMO_List_T& list) {
  auto* item = static_cast<T*>(std::malloc(sizeof(T)));
  asm("" : "+r"(item));  // hides where the block came from, or the compiler folds malloc + memset into calloc
  if (item) std::memset(static_cast<void*>(item), 0, sizeof(T));
  if (item && LUMO_List_Push_Back(&list, item) != LUMO_OK) {
    std::free(item);
    item = nullptr;
  }
  return item;
}

// Appends a copy of `from` (a zeroed element when there is none); false when memory runs out.
template <typename T>
bool append_copy(LUMO_List_T& list, const T* from) {
  T* item = append_new<T>(list);
  if (item && from) *item = *from;
  return item != nullptr;
}

// The elements of a list as an array of at most `limit` pointers; returns how many.
template <typename T>
int collect(const LUMO_List_T& list, T** out, int limit) {
  int n = 0;
  for (const LUMO_List_Node_T* node = list.head; node && n < limit; node = node->next) out[n++] = static_cast<T*>(node->data);
  return n;
}

template <typename Record>
int cell_count(const Record& r) {
  const int cells = r.sat_num * r.sig_num;
  return cells <= LUMO_RTCM3_MSM_MAX_CELLS ? cells : 0;  // a record over the limit holds no cells
}

template <typename Record>
bool cell_set(const Record& r, int sat, int sig) {
  return cell_count(r) > 0 && r.cell_mask[sat * r.sig_num + sig] != 0;
}

template <typename Record, typename Cell>
const Cell* cell_at(const Record& r, int sat, int sig, Cell* const* cells, int cell_total) {
  const int index = r.cell_index[sat * r.sig_num + sig];
  return index < cell_total ? cells[index] : nullptr;
}

template <typename M>
int parse_msm(typename M::Record* record, FieldReader& reader, const char* name) {
  record->sat_list.free_element = std::free;
  record->cell_list.free_element = std::free;
  const int set_cells = lumo::rtcm3::read_msm_header(record, reader);
  if (set_cells == lumo::rtcm3::kMsmTooManyCells) return lumo::fail(LUMO_ERROR_E2LEN, kTooManyCells, name);

  typename M::Sat* sats[LUMO_RTCM3_MSM_MAX_SATS];
  typename M::Cell* cell_records[LUMO_RTCM3_MSM_MAX_CELLS];
  for (int i = 0; i < record->sat_num; ++i) {
    if (!(sats[i] = append_new<typename M::Sat>(record->sat_list))) {
      LUMO_List_Clear(&record->sat_list);
      return lumo::fail(LUMO_ERROR_E2LEN, kCellsNoMemory, name);
    }
  }
  read_columns(Items<typename M::Sat>{sats, record->sat_num}, reader);
  for (int i = 0; i < set_cells; ++i) {
    if (!(cell_records[i] = append_new<typename M::Cell>(record->cell_list))) {
      LUMO_List_Clear(&record->cell_list);
      LUMO_List_Clear(&record->sat_list);
      return lumo::fail(LUMO_ERROR_E2LEN, kCellsNoMemory, name);
    }
  }
  read_columns(Items<typename M::Cell>{cell_records, set_cells}, reader);
  return LUMO_OK;
}

template <typename M>
int parse(typename M::Record* record, const LUMO_RTCM3_MSG_Base_T* base, const uint8_t* frame, uint16_t length,
          const char* name) {
  return lumo::rtcm3::parse(name, kNullPointerTextMsm, record, base, frame, length,
                            [name](typename M::Record* r, FieldReader& reader) { return parse_msm<M>(r, reader, name); });
}

template <typename Record>
int clear_record(Record* record, const char* name) {
  if (!record) return lumo::fail(LUMO_ERROR_EPARM, kNullPointerTextMsm, name);
  LUMO_List_Clear(&record->cell_list);
  LUMO_List_Clear(&record->sat_list);
  return LUMO_OK;
}

template <typename Entry>
void clear_entry(Entry& e) {
  LUMO_List_Clear(&e.cell_list);
  if constexpr (std::is_same_v<Entry, Msm4::SigSat> || std::is_same_v<Entry, Msm7::SigSat>) {
    LUMO_List_Clear(&e.sat_list);
  }
}

template <typename Entry>
int clear_entries(Entry* entries, int count, const char* name) {
  if (!entries) return lumo::fail(LUMO_ERROR_EPARM, kNullPointerTextMsm, name);
  for (int i = 0; i < count; ++i) clear_entry(entries[i]);
  return LUMO_OK;
}

// The record's satellite and cell records, indexable.
template <typename M>
struct Lists {
  explicit Lists(const typename M::Record& r)
      : sat_total(collect(r.sat_list, sats, LUMO_RTCM3_MSM_MAX_SATS)),
        cell_total(collect(r.cell_list, cells, LUMO_RTCM3_MSM_MAX_CELLS)) {}
  typename M::Sat* sats[LUMO_RTCM3_MSM_MAX_SATS];
  typename M::Cell* cells[LUMO_RTCM3_MSM_MAX_CELLS];
  int sat_total;
  int cell_total;
  const typename M::Sat* sat(int j) const { return j < sat_total ? sats[j] : nullptr; }
};

// Fills one per-satellite entry; false when memory runs out.
template <typename M>
bool fill_sat_sig(const typename M::Record& r, const Lists<M>& lists, int j, typename M::SatSig& e) {
  e.cell_list.free_element = std::free;
  for (int m = 0; m < r.sig_num; ++m) e.sig_num = static_cast<uint8_t>(e.sig_num + cell_set(r, j, m));
  if (const auto* sat = lists.sat(j)) e.sat = *sat;
  int slot = 0;
  for (int m = 0; m < r.sig_num; ++m) {
    if (!cell_set(r, j, m)) continue;
    e.sat_id = r.sat_id[j];
    e.sig_id[slot++] = r.sig_id[m];
    if (!append_copy(e.cell_list, cell_at(r, j, m, lists.cells, lists.cell_total))) return false;
  }
  return true;
}

// Fills one per-signal entry; false when memory runs out.
template <typename M>
bool fill_sig_sat(const typename M::Record& r, const Lists<M>& lists, int a, typename M::SigSat& e) {
  e.cell_list.free_element = std::free;
  e.sat_list.free_element = std::free;
  int slot = 0;
  for (int j = 0; j < r.sat_num; ++j) {
    if (!cell_set(r, j, a)) continue;
    e.sig_id = r.sig_id[a];
    e.sat_id[slot++] = r.sat_id[j];
    e.sat_num = static_cast<uint8_t>(slot);
    if (!append_copy(e.cell_list, cell_at(r, j, a, lists.cells, lists.cell_total)) ||
        !append_copy(e.sat_list, lists.sat(j))) {
      return false;
    }
  }
  return true;
}

// Shared walk of both regroupings: `total` entries (satellites or signals), filled up to the capacity.
template <typename M, typename Entry, typename Fill>
int regroup(const typename M::Record* record, Entry* entries, int capacity, uint8_t* count, uint8_t total,
            const char* name, Fill fill) {
  const int usable = std::max(capacity, 0);
  std::memset(static_cast<void*>(entries), 0, sizeof(Entry) * static_cast<size_t>(usable));
  if (count) *count = total;
  const Lists<M> lists(*record);
  const int filled = std::min<int>(usable, total);
  for (int i = 0; i < filled; ++i) {
    if (!fill(*record, lists, i, entries[i])) {
      for (int k = 0; k <= i; ++k) clear_entry(entries[k]);
      return lumo::fail(LUMO_ERROR_E2LEN, kCellsNoMemory, name);
    }
  }
  return LUMO_OK;
}

template <typename M>
int to_sat_sig(const typename M::Record* record, typename M::SatSig* entries, int capacity, uint8_t* count,
               const char* name) {
  if (!record || !entries) return lumo::fail(LUMO_ERROR_EPARM, kNullPointerTextMsm, name);
  return regroup<M>(record, entries, capacity, count, record->sat_num, name, fill_sat_sig<M>);
}

template <typename M>
int to_sig_sat(const typename M::Record* record, typename M::SigSat* entries, int capacity, uint8_t* count,
               const char* name) {
  if (!record || !entries) return lumo::fail(LUMO_ERROR_EPARM, kNullPointerTextMsm, name);
  return regroup<M>(record, entries, capacity, count, record->sig_num, name, fill_sig_sat<M>);
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Parser_RTCM3_MSM4(LUMO_RTCM3_MSG_MSM4_T* record, const LUMO_RTCM3_MSG_Base_T* base,
                                       const uint8_t* frame, uint16_t length) {
  return parse<Msm4>(record, base, frame, length, "LUMO_Parser_RTCM3_MSM4");
}

LUMO_EXPORT int LUMO_Parser_RTCM3_MSM7(LUMO_RTCM3_MSG_MSM7_T* record, const LUMO_RTCM3_MSG_Base_T* base,
                                       const uint8_t* frame, uint16_t length) {
  return parse<Msm7>(record, base, frame, length, "LUMO_Parser_RTCM3_MSM7");
}

LUMO_EXPORT int LUMO_RTCM3_MSM4_Clear(LUMO_RTCM3_MSG_MSM4_T* record) {
  return clear_record(record, "LUMO_RTCM3_MSM4_Clear");
}

LUMO_EXPORT int LUMO_RTCM3_MSM7_Clear(LUMO_RTCM3_MSG_MSM7_T* record) {
  return clear_record(record, "LUMO_RTCM3_MSM7_Clear");
}

LUMO_EXPORT int LUMO_Transform_RTCM3_MSM42SAT_SIG(const LUMO_RTCM3_MSG_MSM4_T* record,
                                                  LUMO_RTCM3_MSM4_SAT_SIG_T* entries, int capacity, uint8_t* count) {
  return to_sat_sig<Msm4>(record, entries, capacity, count, "LUMO_Transform_RTCM3_MSM42SAT_SIG");
}

LUMO_EXPORT int LUMO_Transform_RTCM3_MSM72SAT_SIG(const LUMO_RTCM3_MSG_MSM7_T* record,
                                                  LUMO_RTCM3_MSM7_SAT_SIG_T* entries, int capacity, uint8_t* count) {
  return to_sat_sig<Msm7>(record, entries, capacity, count, "LUMO_Transform_RTCM3_MSM72SAT_SIG");
}

LUMO_EXPORT int LUMO_Transform_RTCM3_MSM42SIG_SAT(const LUMO_RTCM3_MSG_MSM4_T* record,
                                                  LUMO_RTCM3_MSM4_SIG_SAT_T* entries, int capacity, uint8_t* count) {
  return to_sig_sat<Msm4>(record, entries, capacity, count, "LUMO_Transform_RTCM3_MSM42SIG_SAT");
}

LUMO_EXPORT int LUMO_Transform_RTCM3_MSM72SIG_SAT(const LUMO_RTCM3_MSG_MSM7_T* record,
                                                  LUMO_RTCM3_MSM7_SIG_SAT_T* entries, int capacity, uint8_t* count) {
  if (!count) return lumo::fail(LUMO_ERROR_EPARM, kNullPointerTextMsm, "LUMO_Transform_RTCM3_MSM72SIG_SAT");
  return to_sig_sat<Msm7>(record, entries, capacity, count, "LUMO_Transform_RTCM3_MSM72SIG_SAT");
}

LUMO_EXPORT int LUMO_RTCM3_MSM4_SAT_SIG_Clear(LUMO_RTCM3_MSM4_SAT_SIG_T* entries, int count) {
  return clear_entries(entries, count, "LUMO_RTCM3_MSM4_SAT_SIG_Clear");
}

LUMO_EXPORT int LUMO_RTCM3_MSM7_SAT_SIG_Clear(LUMO_RTCM3_MSM7_SAT_SIG_T* entries, int count) {
  return clear_entries(entries, count, "LUMO_RTCM3_MSM7_SAT_SIG_Clear");
}

LUMO_EXPORT int LUMO_RTCM3_MSM4_SIG_SAT_Clear(LUMO_RTCM3_MSM4_SIG_SAT_T* entries, int count) {
  return clear_entries(entries, count, "LUMO_RTCM3_MSM4_SIG_SAT_Clear");
}

LUMO_EXPORT int LUMO_RTCM3_MSM7_SIG_SAT_Clear(LUMO_RTCM3_MSM7_SIG_SAT_T* entries, int count) {
  return clear_entries(entries, count, "LUMO_RTCM3_MSM7_SIG_SAT_Clear");
}

}  // extern "C"
