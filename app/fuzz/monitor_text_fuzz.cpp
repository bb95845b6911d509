// Any bytes as a system's MSM signal list (the decoder's text, NUL-ended) and as the GGA sentence the client
// uploads: the monitor's texts never read past the list and give a position only from a usable sentence.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumo_rtk_signals.h"
#include "monitor_text.h"

namespace {

constexpr int kSystems[] = {LUMO_SYS_GPS, LUMO_SYS_SBS, LUMO_SYS_GLO, LUMO_SYS_GAL,
                            LUMO_SYS_QZS, LUMO_SYS_BDS, LUMO_SYS_IRN, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int system = kSystems[data[0] % (sizeof kSystems / sizeof kSystems[0])];
  const std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
  const QString labels = msmSignalText(system, list.c_str(), SignalForm::Labels);
  const QString codes = msmSignalText(system, list.c_str(), SignalForm::Codes);
  if (labels.isEmpty() != codes.isEmpty()) std::abort();
  GgaPosition position;
  if (parseGgaPosition(QString::fromUtf8(list.data(), static_cast<int>(list.size())), &position) &&
      (!std::isfinite(position.latitude) || !std::isfinite(position.longitude) || !std::isfinite(position.height))) {
    std::abort();
  }
  return 0;
}
