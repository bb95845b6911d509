// The web engine's map driver lives in a module of its own beside the program, opened when a map page is first
// shown on a display. Its one entry makes a driver that the caller owns.
#pragma once

class MapPageDriver;

// The module's file, found by the program's own library search path.
constexpr const char* kWebMapModule = "libdravo_web_map.so";
constexpr const char* kWebMapEntry = "dravo_make_web_map_driver";
using WebMapDriverMaker = MapPageDriver* (*)();
