// Both 'V' 'N' extractors and every parser of their families over arbitrary bytes: the input is fed as a
// stream to each extractor (each complete frame goes through every parser of that family), and is also
// classified directly as one frame, so that parsers see payload lengths that disagree with the frame.
#include "lumo_vnchx7t.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct VncRecords {
#define FUZZ_VNC_MEMBER(suffix, record, FIELDS, code) record r_##suffix;
  LUMO_VNC_FIXED_MESSAGES(FUZZ_VNC_MEMBER)
  LUMO_VNC_INF_VER inf_ver;
  LUMO_VNC_INF_SN inf_sn;
  LUMO_VNC_FAC_SN fac_sn;
  LUMO_VNC_INF_UNIQID uniqid;
  LUMO_VNC_1001_T sample;
};

struct Hx7tRecords {
#define FUZZ_HX7T_MEMBER(name, FIELDS) LUMO_VNCHX7T_##name r_##name;
  LUMO_VNCHX7T_FIXED_MESSAGES(FUZZ_HX7T_MEMBER)
  LUMO_VNCHX7T_INF_BuildVersion build_version;
  LUMO_VNCHX7T_INF_INVER inver;
};

void parse_vnc(VncRecords& r, LUMO_VNC_MSG_Base* base, const char* frame) {
  const uint16_t length = base->payload_length;
#define FUZZ_VNC_PARSE(suffix, record, FIELDS, code) LUMO_Parser_VNC_##suffix(&r.r_##suffix, base, frame, length);
  LUMO_VNC_FIXED_MESSAGES(FUZZ_VNC_PARSE)
  LUMO_Parser_VNC_FAC_SN(&r.fac_sn, base, frame, length);
  LUMO_Parser_VNC_INF_UNIQID(&r.uniqid, base, frame, length);
  LUMO_Parser_VNC_1001(&r.sample, base, frame, length);
  // These two write their type code into the base: give them a copy.
  LUMO_VNC_MSG_Base copy = *base;
  LUMO_Parser_VNC_INF_VER(&r.inf_ver, &copy, frame, length);
  copy = *base;
  LUMO_Parser_VNC_INF_SN(&r.inf_sn, &copy, frame, length);
  // Texts always end inside their fields.
  if (r.inf_ver.version[LUMO_VNC_VERSION_TEXT_LENGTH] || r.inf_sn.sn[LUMO_VNC_SN_CAPACITY - 1] ||
      r.fac_sn.sn[LUMO_VNC_SN_CAPACITY - 1]) {
    std::abort();
  }
}

void parse_hx7t(Hx7tRecords& r, const LUMO_VNC_MSG_Base* base, const char* frame) {
  const uint16_t length = base->payload_length;
#define FUZZ_HX7T_PARSE(name, FIELDS) LUMO_Parser_VNCHX7T_##name(&r.r_##name, base, frame, length);
  LUMO_VNCHX7T_FIXED_MESSAGES(FUZZ_HX7T_PARSE)
  LUMO_Parser_VNCHX7T_INF_BuildVersion(&r.build_version, base, frame, length);
  LUMO_Parser_VNCHX7T_INF_INVER(&r.inver, base, frame, length);
  if (r.build_version.version[LUMO_VNCHX7T_VERSION_TEXT_LENGTH] ||
      r.inver.text[LUMO_VNCHX7T_INVER_TEXT_CAPACITY - 1]) {
    std::abort();
  }
}

// Feeds the bytes to one extractor and hands each complete frame, classified, to `parse`.
template <typename Extract, typename GetBase, typename Parse>
void stream(const uint8_t* data, size_t size, Extract extract, GetBase get_base, Parse parse) {
  static auto state = std::make_unique<LUMO_VNC_StateMachine_T>();
  static auto base = std::make_unique<LUMO_VNC_MSG_Base>();
  LUMO_Init_VNC_State(state.get());
  for (size_t i = 0; i < size; ++i) {
    extract(state.get(), data[i]);
    if (state->count > LUMO_VNC_FRAME_CAPACITY) std::abort();
    if (!state->complete) continue;
    get_base(base.get(), reinterpret_cast<const char*>(state->frame), state->count);
    parse(base.get(), reinterpret_cast<const char*>(state->frame));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto vnc = std::make_unique<VncRecords>();
  static auto hx7t = std::make_unique<Hx7tRecords>();
  static auto base = std::make_unique<LUMO_VNC_MSG_Base>();
  const auto parse_vnc_frame = [](LUMO_VNC_MSG_Base* b, const char* f) { parse_vnc(*vnc, b, f); };
  const auto parse_hx7t_frame = [](LUMO_VNC_MSG_Base* b, const char* f) { parse_hx7t(*hx7t, b, f); };
  stream(data, size, LUMO_VNC_Extract, LUMO_Get_VNC_Base, parse_vnc_frame);
  stream(data, size, LUMO_VNCHX7T_Extract, LUMO_Get_VNCHX7T_Base, parse_hx7t_frame);
  const auto length = static_cast<uint16_t>(std::min<size_t>(size, LUMO_VNC_FRAME_CAPACITY));
  if (LUMO_Get_VNC_Base(base.get(), reinterpret_cast<const char*>(data), length) == LUMO_OK) {
    parse_vnc_frame(base.get(), reinterpret_cast<const char*>(data));
    parse_hx7t_frame(base.get(), reinterpret_cast<const char*>(data));
  }
  return 0;
}
