// Doubly linked list of element pointers.
#include "lumo_list.h"

#include "debug.hpp"
#include "list_nodes.hpp"

namespace {
constexpr const char* kNullList = "%s returning LUMO_ERROR_EPARM:  list pointer NULL.\n";
constexpr const char* kNodeNoMemory = "%s returning LUMO_ERROR_E2LEN:  node allocation failed.\n";
}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_List_Push_Back(LUMO_List_T* list, void* element) {
  if (!list) return lumo::fail(LUMO_ERROR_EPARM, kNullList, "LUMO_List_Push_Back");
  LUMO_List_Node_T* node = lumo::list::t_nodes.take();
  if (!node) return lumo::fail(LUMO_ERROR_E2LEN, kNodeNoMemory, "LUMO_List_Push_Back");
  lumo::list::link_back(*list, node, element);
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
  lumo::list::clear(*list, [list](void* element) {
    if (list->free_element) list->free_element(element);
  });
  return LUMO_OK;
}

}  // extern "C"
