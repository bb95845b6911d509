#include "scene_file.h"

#include "file_io.h"

#include <nlohmann/json.hpp>

namespace {

// The text under key, empty when missing; false when present but not a text.
bool textOf(const nlohmann::json& element, const char* key, std::string& out) {
  const auto found = element.find(key);
  if (found == element.end()) return true;
  if (!found->is_string()) return false;
  out = found->get<std::string>();
  return true;
}

}  // namespace

int readSceneJson(const std::string& path, std::vector<dv::scene_jsons>& scenes) {
  scenes.clear();
  const int64_t size = fileSize(path);
  if (size == 0) return 0;
  std::string text;
  if (readWholeFile(path, size, text) < 0) return 0;
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false, false);
  if (root.is_discarded() || !root.is_object()) return 0;
  const auto time = root.find("Time");
  if (time == root.end() || !time->is_array()) return 0;
  std::vector<dv::scene_jsons> read;
  for (const nlohmann::json& element : *time) {
    dv::scene_jsons scene;
    scene.index = static_cast<int32_t>(read.size());
    if (!element.is_object() || !textOf(element, "Scene", scene.scene) ||
        !textOf(element, "BeginTime", scene.begin_time) || !textOf(element, "EndTime", scene.end_time)) {
      return 0;
    }
    read.push_back(std::move(scene));
  }
  scenes = std::move(read);
  return 0;
}
