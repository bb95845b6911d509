// The scene file of an analysis: a JSON object whose "Time" array lists scenes with "Scene", "BeginTime" and
// "EndTime" texts.
#pragma once

#include "analysis_records.h"

#include <string>
#include <vector>

// Clears scenes and fills them in array order; always 0. An empty, unreadable, too large or malformed file, a
// root that is not an object, a "Time" that is not an array, an element that is not an object, or one of the
// three keys present with a value that is not a text gives no scenes at all. A missing key gives an empty text.
int readSceneJson(const std::string& path, std::vector<dv::scene_jsons>& scenes);
