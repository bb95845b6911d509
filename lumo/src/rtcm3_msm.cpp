// MSM4/MSM7 parsing into satellite and cell lists, and the regroupings per satellite and per signal.
#include "lumo_rtcm3_msm.h"

#include "byte_vectors.hpp"
#include "list_nodes.hpp"
#include "rtcm3_msm_header.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

// The records of the lists are their field rows alone, each written whole by its column, so the parser leaves
// their blocks unzeroed.
#define LUMO_MSM_FIELD_SIZE(type, name, bits, kind, scale, rule) +sizeof(LUMO_RTCM3_FIELD_##type##_T)
static_assert(sizeof(LUMO_RTCM3_MSM4_SAT_T) == 0 LUMO_RTCM3_MSM4_SAT_FIELDS(LUMO_MSM_FIELD_SIZE) &&
                  sizeof(LUMO_RTCM3_MSM7_SAT_T) == 0 LUMO_RTCM3_MSM7_SAT_FIELDS(LUMO_MSM_FIELD_SIZE) &&
                  sizeof(LUMO_RTCM3_MSM4_CELL_T) == 0 LUMO_RTCM3_MSM4_CELL_FIELDS(LUMO_MSM_FIELD_SIZE) &&
                  sizeof(LUMO_RTCM3_MSM7_CELL_T) == 0 LUMO_RTCM3_MSM7_CELL_FIELDS(LUMO_MSM_FIELD_SIZE),
              "satellite and cell records hold their fields and nothing else");
#undef LUMO_MSM_FIELD_SIZE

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


// Element blocks of type T that the thread's clears released, kept for its next parses: a reader that parses
// and clears frame after frame then takes no element from the heap after the first frames (the C library's own
// cache keeps only a few blocks of a size, fewer than a frame's cells). Every block stays a heap block of its own
// that free() releases, as the lists' free_element says, and the cache frees what it holds when the thread ends
// (and frees at once from then on).
template <typename T>
class BlockCache {
 public:
  static constexpr size_t kCapacity = 2 * LUMO_RTCM3_MSM_MAX_CELLS;  // a record's cells and a regrouping's copies

  BlockCache() = default;
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  ~BlockCache() {
    closed_ = true;
    while (count_ > 0) std::free(blocks_[--count_]);
  }

  // A block of at least sizeof(T) bytes, not zeroed; NULL when memory runs out.
  void* take() { return count_ > 0 ? blocks_[--count_] : std::malloc(sizeof(T)); }

  // Keeps a block of at least sizeof(T) bytes taken from malloc, or frees it when the cache is full or closed.
  void give(void* block) {
    if (closed_ || count_ >= kCapacity) {
      std::free(block);
      return;
    }
    blocks_[count_++] = block;
  }

 private:
  void* blocks_[kCapacity];
  size_t count_ = 0;
  bool closed_ = false;
};

template <typename T>
thread_local BlockCache<T> t_blocks;

// Releases a list as LUMO_List_Clear does, its elements of type T that free() would release going to the
// thread's cache instead (any other element goes through the list's own free_element).
template <typename T>
void release_list(LUMO_List_T& list) {
  BlockCache<T>& blocks = lumo::looked_up_once(t_blocks<T>);
  const LUMO_List_Free_T free_element = list.free_element;
  lumo::list::clear(list, [&blocks, free_element](void* element) {
    if (free_element == std::free && malloc_usable_size(element) >= sizeof(T)) {
      blocks.give(element);
    } else if (free_element) {
      free_element(element);
    }
  });
}

// What a new element holds: zeros, or whatever its block held, for a caller that writes every byte of it.
enum class NewElement { kZeroed, kUnwritten };

// Appends `count` new elements to the list, storing them in out; false when memory runs out (the ones appended
// so far stay in the list).
template <typename T>
bool append_new(LUMO_List_T& list, T** out, int count, NewElement contents = NewElement::kZeroed) {
  BlockCache<T>& blocks = lumo::looked_up_once(t_blocks<T>);
  lumo::list::NodeCache& nodes = lumo::looked_up_once(lumo::list::t_nodes);
  for (int i = 0; i < count; ++i) {
    auto* item = static_cast<T*>(blocks.take());
    LUMO_List_Node_T* node = item ? nodes.take() : nullptr;
    if (!node) {
      if (item) blocks.give(item);
      return false;
    }
    if (contents == NewElement::kZeroed) lumo::zero_block<sizeof(T)>(item);
    lumo::list::link_back(list, node, item);
    out[i] = item;
  }
  return true;
}

// Appends a copy of `from` (a zeroed element when there is none); false when memory runs out.
template <typename T>
bool append_copy(LUMO_List_T& list, const T* from) {
  T* item = nullptr;
  if (!append_new(list, &item, 1)) return false;
  if (from) *item = *from;
  return true;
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
  if (!append_new(record->sat_list, sats, record->sat_num, NewElement::kUnwritten)) {
    release_list<typename M::Sat>(record->sat_list);
    return lumo::fail(LUMO_ERROR_E2LEN, kCellsNoMemory, name);
  }
  read_columns(Items<typename M::Sat>{sats, record->sat_num}, reader);
  if (!append_new(record->cell_list, cell_records, set_cells, NewElement::kUnwritten)) {
    release_list<typename M::Cell>(record->cell_list);
    release_list<typename M::Sat>(record->sat_list);
    return lumo::fail(LUMO_ERROR_E2LEN, kCellsNoMemory, name);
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

template <typename M>
int clear_record(typename M::Record* record, const char* name) {
  if (!record) return lumo::fail(LUMO_ERROR_EPARM, kNullPointerTextMsm, name);
  release_list<typename M::Cell>(record->cell_list);
  release_list<typename M::Sat>(record->sat_list);
  return LUMO_OK;
}

// The family (Msm4 or Msm7) of a regrouping entry.
template <typename Entry>
using FamilyOf = std::conditional_t<std::is_same_v<Entry, Msm4::SatSig> || std::is_same_v<Entry, Msm4::SigSat>,
                                    Msm4, Msm7>;

template <typename Entry>
void clear_entry(Entry& e) {
  using M = FamilyOf<Entry>;
  release_list<typename M::Cell>(e.cell_list);
  if constexpr (std::is_same_v<Entry, typename M::SigSat>) release_list<typename M::Sat>(e.sat_list);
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
  return clear_record<Msm4>(record, "LUMO_RTCM3_MSM4_Clear");
}

LUMO_EXPORT int LUMO_RTCM3_MSM7_Clear(LUMO_RTCM3_MSG_MSM7_T* record) {
  return clear_record<Msm7>(record, "LUMO_RTCM3_MSM7_Clear");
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
