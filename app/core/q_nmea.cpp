#include "q_nmea.h"

Q_NMEA::Q_NMEA(QObject* parent) : Q_Procotol_Base(parent) {
  // Receivers on the GUI thread take these through blocking queued connections.
  qRegisterMetaType<LUMO_NMEA_Base_T*>("LUMO_NMEA_Base_T*");
  qRegisterMetaType<LUMO_PRVL_Base_T*>("LUMO_PRVL_Base_T*");
  qRegisterMetaType<LUMO_PSTM_Base_T*>("LUMO_PSTM_Base_T*");
  qRegisterMetaType<nmea_s>("nmea_s");
  qRegisterMetaType<prvl_s>("prvl_s");
  qRegisterMetaType<pstm_s>("pstm_s");
  LUMO_Init_NMEA_State(&state);
}

Q_NMEA::~Q_NMEA() = default;

nmea_s* Q_NMEA::nmeaRecord() { return &epoch; }

void Q_NMEA::input(char raw_data) { afterExtract(LUMO_NMEA_Extract(&state, static_cast<uint8_t>(raw_data))); }

std::size_t Q_NMEA::inputBytes(const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  std::size_t fed = 0;
  while (fed < size) {
    std::size_t taken = 0;
    const int result = LUMO_NMEA_Extract_Bytes(&state, bytes + fed, size - fed, &taken);
    if (taken == 0) break;  // refused without a byte fed: only for a missing state or data
    fed += taken;
    const bool completed = state.done;
    afterExtract(result);
    if (completed) break;
  }
  return fed;
}

void Q_NMEA::afterExtract(int result) {
  if (state.done) {
    // A sentence completed without CR LF is still dispatched; the extractor has reported it already.
    switch (state.kind) {
      case LUMO_NMEA_KIND_STANDARD:
        dispatchStandard();
        break;
      case LUMO_NMEA_KIND_PRVL:
        dispatchPrvl();
        break;
      case LUMO_NMEA_KIND_PSTM:
        dispatchPstm();
        break;
      default:
        break;
    }
    LUMO_Reset_NMEA_State(&state);
  } else if (result != LUMO_OK) {
    LUMO_Reset_NMEA_State(&state);
  }
}

void Q_NMEA::reset() {
  LUMO_Reset_NMEA_State(&state);
  epoch.clear(nmea_s::source_nmea);
  prvl.clear();
}

void Q_NMEA::dispatchStandard() {
  emit getInputNMEA(state.text);
  LUMO_Get_NMEA_Base(&nmeaBase, state.text, state.length);
  LUMO_NMEA_Base_T* record = nullptr;
  switch (nmeaBase.type) {
#define DRAVO_NMEA_PARSE_CASE(NAME)                                  \
  case LUMO_NMEA_TYPE_##NAME:                                        \
    record = parseSentence(nmea.NAME, LUMO_Parser_##NAME, nmeaBase); \
    break;
    DRAVO_NMEA_PARSED_LIST(DRAVO_NMEA_PARSE_CASE)
#undef DRAVO_NMEA_PARSE_CASE
    default:
      // ZDA, GRS and unknown types do not touch the epoch.
      emit parserExtractChanged(&nmeaBase);
      return;
  }
  updateEpoch(record);
  emit parserExtractChanged(record);
}
