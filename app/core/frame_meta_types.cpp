#include "frame_meta_types.h"

#include <cstdint>

void registerFrameMetaTypes() {
  qRegisterMetaType<const char*>("const char*");
  qRegisterMetaType<uint16_t>("uint16_t");
}
