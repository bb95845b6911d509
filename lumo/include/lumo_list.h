/* lumo list: a doubly linked list of element pointers, embedded by value in parsed records. */
#ifndef LUMO_LIST_H
#define LUMO_LIST_H

#include "lumo_base.h"

LUMO_BEGIN_DECLS

/* Releases one element; parsed records set it to the C library's free(). */
typedef void (*LUMO_List_Free_T)(void* element);

typedef struct LUMO_List_Node_T {
  void* data;
  struct LUMO_List_Node_T* prev;
  struct LUMO_List_Node_T* next;
} LUMO_List_Node_T;

typedef struct LUMO_List_T {
  uint64_t count;
  LUMO_List_Node_T* head;
  LUMO_List_Node_T* tail;
  LUMO_List_Free_T free_element;
} LUMO_List_T;

/* Appends element at the tail: LUMO_OK; LUMO_ERROR_EPARM for a NULL list; LUMO_ERROR_E2LEN when no node
 * can be allocated (the list is unchanged). */
LUMO_EXPORT int LUMO_List_Push_Back(LUMO_List_T* list, void* element);
/* Stores the index-th element counted from the head, or NULL when index >= count: LUMO_OK. A NULL list
 * gives LUMO_ERROR_EPARM and leaves *out untouched. */
LUMO_EXPORT int LUMO_List_At(const LUMO_List_T* list, uint64_t index, void** out);
/* Releases every element (through free_element when both are non-NULL) and every node; count 0. */
LUMO_EXPORT int LUMO_List_Clear(LUMO_List_T* list);

LUMO_END_DECLS

#endif
