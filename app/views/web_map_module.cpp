// The module the program opens for its first map page on a display: it hands out web engine drivers.
#include "web_engine_page_driver.h"
#include "web_map_module.h"

extern "C" __attribute__((visibility("default"))) MapPageDriver* dravo_make_web_map_driver() {
  return new WebEnginePageDriver;
}
