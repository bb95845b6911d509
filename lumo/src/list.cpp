// Doubly linked list of element pointers.
#include "lumo_list.h"

#include "debug.hpp"

#include <cstddef>
#include <cstdlib>

namespace {
constexpr const char* kNullList = "%s returning LUMO_ERROR_EPARM:  list pointer NULL.\n";
constexpr const char* kNodeNoMemory = "%s returning LUMO_ERROR_E2LEN:  node allocation failed.\n";

// Nodes a thread released, kept for its next appends: a parser that fills and clears the same lists frame after
// frame then takes no node from the heap after the first frames. Every node stays a heap block of its own, and
// the cache frees what it holds when the thread ends (and frees at once from then on).
class NodeCache {
 public:
  static constexpr size_t kCapacity = 512;  // more than the cells and satellites of the largest frame

  NodeCache() = default;
  NodeCache(const NodeCache&) = delete;
  NodeCache& operator=(const NodeCache&) = delete;
  ~NodeCache() {
    closed_ = true;
    while (top_) std::free(pop());
  }

  // A zeroed node; NULL when memory runs out.
  LUMO_List_Node_T* take() {
    LUMO_List_Node_T* node = top_ ? pop() : static_cast<LUMO_List_Node_T*>(std::malloc(sizeof(LUMO_List_Node_T)));
    asm("" : "+r"(node));  // hides where the block came from, or the compiler folds malloc + zeroing into calloc
    if (!node) return nullptr;
    *node = LUMO_List_Node_T{};
    return node;
  }

  void give(LUMO_List_Node_T* node) {
    if (closed_ || count_ >= kCapacity) {
      std::free(node);
      return;
    }
    node->next = top_;
    top_ = node;
    ++count_;
  }

 private:
  LUMO_List_Node_T* pop() {
    LUMO_List_Node_T* node = top_;
    top_ = node->next;
    --count_;
    return node;
  }

  LUMO_List_Node_T* top_ = nullptr;
  size_t count_ = 0;
  bool closed_ = false;
};

thread_local NodeCache t_nodes;

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_List_Push_Back(LUMO_List_T* list, void* element) {
  if (!list) return lumo::fail(LUMO_ERROR_EPARM, kNullList, "LUMO_List_Push_Back");
  LUMO_List_Node_T* node = t_nodes.take();
  if (!node) return lumo::fail(LUMO_ERROR_E2LEN, kNodeNoMemory, "LUMO_List_Push_Back");
  node->data = element;
  node->prev = list->tail;
  if (list->tail) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  ++list->count;
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_List_At(const LUMO_List_T* list, uint64_t index, void** out) {
  if (!list || !out) return lumo::fail(LUMO_ERROR_EPARM, kNullList, "LUMO_List_At");
  const LUMO_List_Node_T* node = index < list->count ? list->head : nullptr;
  for (uint64_t i = 0; node && i < index; ++i) node = node->next;
  *out = node ? node->data : nullptr;
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_List_Clear(LUMO_List_T* list) {
  if (!list) return lumo::fail(LUMO_ERROR_EPARM, kNullList, "LUMO_List_Clear");
  for (LUMO_List_Node_T* node = list->head; node;) {
    LUMO_List_Node_T* next = node->next;
    if (list->free_element && node->data) list->free_element(node->data);
    t_nodes.give(node);
    node = next;
  }
  list->count = 0;
  list->head = nullptr;
  list->tail = nullptr;
  return LUMO_OK;
}

}  // extern "C"
