// The parser centre's block feeding over any byte stream: the program's three front ends, fed by the worker in
// pieces the input's first byte chooses, announce what the same front ends fed each byte in key order announce,
// frame for frame and in the same order across protocols.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "../tests/core/program_front_ends.h"
#include "qparsercenter_worker.h"

namespace {

constexpr std::size_t kPieceChoices = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t piece = 1 + data[0] % kPieceChoices;
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  ProgramFrontEnds byteFed;
  byteFed.feedEachByte(stream, length);

  ProgramFrontEnds blockFed;
  QParserCenter_Worker worker;
  worker.push(dv_global::NMEA, &blockFed.nmea);
  worker.push(dv_global::RTCM3, &blockFed.rtcm);
  worker.push(dv_global::RBX, &blockFed.rbx);
  for (std::size_t at = 0; at < length; at += piece) {
    const auto part = static_cast<int>(std::min(piece, length - at));
    DataStruct chunk;
    chunk.data = QByteArray(stream + at, part);
    worker.enqueue(chunk, dv_global::NMEA | dv_global::RTCM3 | dv_global::RBX);
    if ((at / piece + 1) % (QParserCenter_Worker::kRingCapacity / 2) == 0) worker.drain();  // before the ring fills
  }
  worker.drain();
  if (blockFed.take() != byteFed.take()) std::abort();
  return 0;
}
