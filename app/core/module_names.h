// The one table of receiver model names, shared by the id lookup, the module catalogue and the connection
// dialog, so that a model chosen by name always resolves to the same id.
#pragma once

#include <array>
#include <cstddef>

#include "module_info.h"

namespace dv {

constexpr std::size_t kModuleIdCount = module_Last + 1;

// Name of every model id 0-104, indexed by id; id 0 is "None".
extern const std::array<const char*, kModuleIdCount> kModuleNames;

// Catalogue models that have no id of their own (they resolve to 0).
constexpr std::size_t kUnlistedModuleCount = 3;
extern const std::array<const char*, kUnlistedModuleCount> kUnlistedModuleNames;

}  // namespace dv
