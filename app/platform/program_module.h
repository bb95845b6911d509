// Heavy libraries that a start does not need (the web engine, the workbook writer) come in modules beside the
// program, opened when first needed and kept for the whole run.
#pragma once

namespace dv {

// The entry `entry` of the module file `module`, found by the calling program's own library search path (its
// folder). Null when the module cannot be opened or has no such entry; the log then tells why, after `failure`.
void* programModuleEntry(const char* module, const char* entry, const char* failure);

}  // namespace dv
