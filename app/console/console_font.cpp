#include "console_font.h"

QFont consoleFont(QFont font) {
  // Machine text needs no ligatures or complex shaping; skipping them makes laying out a line several times
  // cheaper, which is what bounds the lines per second the display keeps up with.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}
