// Doubly linked list of element pointers.
#include "lumo_list.h"

#include "debug.hpp"

#include <cstdlib>

namespace {
constexpr const char* kNullList = "%s returning LUMO_ERROR_EPARM:  list pointer NULL.\n";
constexpr const char* kNodeNoMemory = "%s returning LUMO_ERROR_E2LEN:  node allocation failed.\n";
}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_List_Push_Back(LUMO_List_T* list, void* element) {
  if (!list) return lumo::fail(LUMO_ERROR_EPARM, kNullList, "LUMO_List_Push_Back");
  auto* node = static_cast<LUMO_List_Node_T*>(std::calloc(1, sizeof(LUMO_List_Node_T)));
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
    std::free(node);
    node = next;
  }
  list->count = 0;
  list->head = nullptr;
  list->tail = nullptr;
  return LUMO_OK;
}

}  // extern "C"
