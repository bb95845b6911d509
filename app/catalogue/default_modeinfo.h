#pragma once

#include <string>

// The whole default catalogue as the writer stores it: 104 records, pretty-printed with 4-blank steps, keys
// in byte order, CR LF line ends and no break after the closing brace.
std::string defaultModeInfoText();
