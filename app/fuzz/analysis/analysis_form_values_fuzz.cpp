// Any bytes as the stored form values: a value that does not read back whole gives the default record.
#include "analysis_params.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QDataStream in(bytes);
  QRTCM_Analysis_Param p;
  p.satellites_text = "before";
  in >> p;
  if (in.status() != QDataStream::Ok &&
      (p.type != 0 || !p.rover_path.isEmpty() || !p.satellites_text.isEmpty() || p.spare_value != 0)) {
    std::abort();
  }
  return 0;
}
