// Any file as a scene file: no scenes, or scenes numbered in order whose texts came from the file.
#include "file_input.hpp"
#include "scene_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile input;
  std::vector<dv::scene_jsons> scenes;
  readSceneJson(input.write(data, size), scenes);
  for (size_t i = 0; i < scenes.size(); ++i) {
    const dv::scene_jsons& s = scenes[i];
    if (s.index != static_cast<int32_t>(i) || s.scene.size() + s.begin_time.size() + s.end_time.size() > size) {
      std::abort();
    }
  }
  return 0;
}
