#include "lumo_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

std::map<void*, int>* g_freed = nullptr;

void counting_free(void* element) {
  ++(*g_freed)[element];
  std::free(element);
}

TEST(List, PushAtAndClearFreeEachElementOnce) {
  std::map<void*, int> freed;
  g_freed = &freed;
  LUMO_List_T list{};
  list.free_element = counting_free;
  void* elements[5];
  for (auto& e : elements) {
    e = std::malloc(8);
    ASSERT_EQ(LUMO_List_Push_Back(&list, e), LUMO_OK);
  }
  ASSERT_EQ(LUMO_List_Push_Back(&list, nullptr), LUMO_OK);  // a NULL element is kept, never freed
  EXPECT_EQ(list.count, 6u);
  for (uint64_t i = 0; i < 5; ++i) {
    void* out = nullptr;
    EXPECT_EQ(LUMO_List_At(&list, i, &out), LUMO_OK);
    EXPECT_EQ(out, elements[i]);
  }
  void* out = &out;
  EXPECT_EQ(LUMO_List_At(&list, 6, &out), LUMO_OK);
  EXPECT_EQ(out, nullptr);

  EXPECT_EQ(LUMO_List_Clear(&list), LUMO_OK);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(freed.size(), 5u);
  for (const auto& [element, times] : freed) EXPECT_EQ(times, 1) << element;
  EXPECT_EQ(LUMO_List_Clear(&list), LUMO_OK);  // clearing twice frees nothing more
  EXPECT_EQ(freed.size(), 5u);
  g_freed = nullptr;
}

TEST(List, WithoutCallbackOnlyNodesAreFreed) {
  int on_stack[2];
  LUMO_List_T list{};
  LUMO_List_Push_Back(&list, &on_stack[0]);
  LUMO_List_Push_Back(&list, &on_stack[1]);
  EXPECT_EQ(LUMO_List_Clear(&list), LUMO_OK);
  EXPECT_EQ(list.count, 0u);
}

TEST(List, NullListIsRejected) {
  void* out = &out;
  EXPECT_EQ(LUMO_List_Push_Back(nullptr, nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_List_At(nullptr, 0, &out), LUMO_ERROR_EPARM);
  EXPECT_EQ(out, &out);
  EXPECT_EQ(LUMO_List_Clear(nullptr), LUMO_ERROR_EPARM);
}

}  // namespace
