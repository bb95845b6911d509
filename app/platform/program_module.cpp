#include "program_module.h"

#include <dlfcn.h>

#include <QtDebug>

namespace dv {

void* programModuleEntry(const char* module, const char* entry, const char* failure) {
  // Never closed: what a module loads (a web engine, for one) cannot be unloaded safely.
  void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    qWarning("%s: %s", failure, dlerror());
    return nullptr;
  }
  void* address = dlsym(handle, entry);
  if (address == nullptr) qWarning("%s: %s has no %s", failure, module, entry);
  return address;
}

}  // namespace dv
