// The nodes of lumo's lists: the thread's cache of released nodes and the two walks every list operation is made
// of, shared by the exported list functions and the parsers that fill and clear their records' lists.
#pragma once

#include "lumo_list.h"
#include "thread_local_address.hpp"

#include <cstddef>
#include <cstdlib>

namespace lumo::list {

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

inline thread_local NodeCache t_nodes;

// Links a node holding element at the list's tail.
inline void link_back(LUMO_List_T& list, LUMO_List_Node_T* node, void* element) {
  node->data = element;
  node->prev = list.tail;
  if (list.tail) {
    list.tail->next = node;
  } else {
    list.head = node;
  }
  list.tail = node;
  ++list.count;
}

// Hands every non-NULL element to release(element), returns every node to the cache and empties the list.
template <typename Release>
void clear(LUMO_List_T& list, Release&& release) {
  NodeCache& nodes = looked_up_once(t_nodes);
  for (LUMO_List_Node_T* node = list.head; node;) {
    LUMO_List_Node_T* next = node->next;
    if (node->data) release(node->data);
    nodes.give(node);
    node = next;
  }
  list.count = 0;
  list.head = nullptr;
  list.tail = nullptr;
}

}  // namespace lumo::list
