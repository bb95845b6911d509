// The RTCM 3 encoder over records made of arbitrary bytes: every number it writes goes through LUMO_gen_rtcm3,
// and every frame it gives must be a single frame the extractor accepts, shorter than 1027 bytes before its CRC.
//
// Input: a header (station id, sequence number, message time, ephemeris satellite, observation count), then
// chunks, each a selector byte and the raw bytes of one piece of the record: an observation record, the station,
// an SSR record, an ephemeris place, a GLONASS ephemeris, the channel table, a row of lock references or phase
// offsets. Raw bytes make any double (NaN, infinities, huge values), satellite number, code and text.
#include "lumo_rtk.h"
#include "../tests/support/rtcm3_streams.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return empty() ? 0 : data_[at_++]; }
  template <typename T>
  T value() {
    T v{};
    fill(&v, sizeof(v));
    return v;
  }
  // Copies the next bytes over an object; what the input lacks stays as it was.
  void fill(void* to, size_t n) {
    n = std::min(n, size_ - std::min(at_, size_));
    std::memcpy(to, data_ + at_, n);
    at_ += n;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void reset(LUMO_RTCM_S* r) {
  std::memset(r->obs.data, 0, sizeof(LUMO_OBS_DATA_S) * r->obs.nmax);
  std::memset(r->nav.eph, 0, sizeof(LUMO_EPH_S) * r->nav.nmax);
  std::memset(r->nav.geph, 0, sizeof(LUMO_GEPH_S) * r->nav.ngmax);
  std::memset(r->nav.glo_fcn, 0, sizeof(r->nav.glo_fcn));
  std::memset(&r->sta, 0, sizeof(r->sta));
  std::memset(r->ssr, 0, sizeof(r->ssr));
  std::memset(r->cp, 0, sizeof(r->cp));
  std::memset(r->lltime, 0, sizeof(r->lltime));
  std::memset(r->nmsg3, 0, sizeof(r->nmsg3));
}

void read_record(Input& in, LUMO_RTCM_S* r) {
  r->staid = in.value<int>();
  r->seqno = in.value<int>();
  r->time = in.value<LUMO_TIME_S>();
  r->ephsat = in.byte();
  r->obs.n = in.byte() % (r->obs.nmax + 1);
  enum { kObservation, kStation, kSsr, kEphemeris, kGlonass, kChannels, kLocks, kOffsets, kPieces };
  while (!in.empty()) {
    const uint8_t selector = in.byte();
    const int index = in.byte();
    switch (selector % kPieces) {
      case kObservation: in.fill(&r->obs.data[index % r->obs.nmax], sizeof(LUMO_OBS_DATA_S)); break;
      case kStation: in.fill(&r->sta, sizeof(r->sta)); break;
      case kSsr: in.fill(&r->ssr[index % LUMO_MAXSAT], sizeof(LUMO_SSR_S)); break;
      case kEphemeris: in.fill(&r->nav.eph[(index + (selector & 0x80 ? LUMO_MAXSAT : 0)) % r->nav.nmax], sizeof(LUMO_EPH_S)); break;
      case kGlonass: in.fill(&r->nav.geph[index % r->nav.ngmax], sizeof(LUMO_GEPH_S)); break;
      case kChannels: in.fill(r->nav.glo_fcn, sizeof(r->nav.glo_fcn)); break;
      case kLocks: in.fill(r->lltime[index % LUMO_MAXSAT], sizeof(r->lltime[0])); break;
      default: in.fill(r->cp[index % LUMO_MAXSAT], sizeof(r->cp[0])); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rtcm3_streams::Record record;
  static const std::vector<rtcm3_streams::Message> messages = rtcm3_streams::supported_messages();
  LUMO_RTCM_S* r = record.get();
  reset(r);
  Input in(data, size);
  read_record(in, r);
  for (const rtcm3_streams::Message& m : messages) {
    if (!LUMO_gen_rtcm3(r, m.type, m.subtype, m.type % 2)) continue;
    int errors = 0;
    const rtcm3_streams::Bytes frame(r->buff, r->buff + r->nbyte);
    if (r->len >= 1027 || r->nbyte != r->len + 3 || rtcm3_streams::extract_frames(frame, &errors).size() != 1 ||
        errors != 0) {
      std::abort();
    }
  }
  return 0;
}
