#include "q_rtcm3.h"

#include "frame_meta_types.h"

namespace {

const char* rtcm3Chars(const uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

}  // namespace

Q_RTCM3::Q_RTCM3(QObject* parent) : Q_Procotol_Base(parent), global(dv_global::instance()) {
  registerFrameMetaTypes();
  qRegisterMetaType<LUMO_RTCM3_MSG_Base_T*>("LUMO_RTCM3_MSG_Base_T*");
  qRegisterMetaType<LUMO_RTCM3_MSG_999_Base_T*>("LUMO_RTCM3_MSG_999_Base_T*");
  qRegisterMetaType<LUMO_E2E_StateMachine_T*>("LUMO_E2E_StateMachine_T*");
  qRegisterMetaType<LUMO_RTCM_S*>("LUMO_RTCM_S*");
  // Made before anyone else can connect: the decoder update, with its own signals, runs first for every
  // message, on the parser thread.
  connect(this, &Q_RTCM3::parserExtractChanged, this, &Q_RTCM3::updateDecoder, Qt::DirectConnection);
}

bool Q_RTCM3::streamsE2E() const { return global->currentModule() == dv::module_HX8T_AB; }

void Q_RTCM3::input(char raw_data) {
  const auto byte = static_cast<uint8_t>(raw_data);
  if (streamsE2E()) {
    inputE2E(byte);
  } else {
    inputPlain(byte);
  }
}

std::size_t Q_RTCM3::inputQuiet(const char* data, std::size_t size) {
  if (streamsE2E()) return 0;
  return reader.inputQuiet(reinterpret_cast<const uint8_t*>(data), size);
}

void Q_RTCM3::reset() {
  reader.reset();
  positioning.reset();
}

void Q_RTCM3::inputPlain(uint8_t byte) {
  reader.input(byte, [this](const uint8_t* frame, uint16_t length) {
    emit getInputRTCM(rtcm3Chars(frame), length);
    dispatch(frame, length);
  });
}

void Q_RTCM3::inputE2E(uint8_t byte) {
  e2eReader.input(
      byte, [this](LUMO_E2E_StateMachine_T* e2e) { emit parserE2EExtractChanged(e2e); },
      [this](const uint8_t* frame, uint16_t length) {
        dispatch(frame, length);
        emit getInputRTCM(rtcm3Chars(frame), length);
      });
}

void Q_RTCM3::dispatch(const uint8_t* frame, uint16_t length) {
  const Rtcm3Records::Parsed parsed = records.parse(frame, length);
  if (parsed.message999) {
    emit parser999ExtractChanged(parsed.message999);
  } else {
    emit parserExtractChanged(parsed.message);
  }
}

void Q_RTCM3::updateDecoder(LUMO_RTCM3_MSG_Base_T* message) {
  const int result = positioning.update(message);
  if (result <= 0) return;
  emit update_rtcm(result, positioning.decoder());
  if (positioning.writeText(result)) emit frameGet(positioning.text());
}
