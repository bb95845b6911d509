// How each view number is presented: the title the registry gives it, the icon of its sub-window and the
// sub-window's size and position before scaling to the screen.
#pragma once

struct ViewEntry {
  int number;
  const char* title;  // null: the view keeps the title its class sets
  bool plainTitle;    // set without translation
  const char* icon;   // null: the sub-window shows the view's own icon
  int width;
  int height;
  int offset;  // x and y of the top-left corner in the MDI area
  bool withoutMaximise;
};

// The entry of `number`, null for a number that names no view.
const ViewEntry* findViewEntry(int number);
