// Any bytes as the start of a connection: the reader must decide within its bound and never read past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "request_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const caster::Request request = caster::readRequest(bytes);
  if (request.headerLength > caster::kMaxRequestHeader || request.headerLength > bytes.size()) std::abort();
  if (request.kind == caster::RequestKind::Source && request.mount.isEmpty()) std::abort();
  if (request.kind == caster::RequestKind::Mount && request.mount.isEmpty()) std::abort();
  return 0;
}
