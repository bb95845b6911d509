#include "q_rbx.h"

#include "frame_meta_types.h"
#include "quiet_bytes.h"

namespace {

// Class * 256 + id of the parsed messages.
constexpr uint16_t kAck = 0x0101;
constexpr uint16_t kUart = 0x0201;
constexpr uint16_t kCfgMsg = 0x0210;
constexpr uint16_t kInfVer = 0x0601;
constexpr uint16_t kInfSn = 0x0602;
constexpr uint16_t kInfIntVer = 0x0610;
constexpr uint16_t kSenImu = 0x1001;
constexpr uint16_t kImuCalStatus = 0x1002;

// Extractor states: waiting for the first sync byte, and reading a frame whose length is known.
constexpr int32_t kIdle = 0;
constexpr int32_t kFrameBody = 3;

constexpr uint8_t kImuVersionSingle = 3;
constexpr uint8_t kImuVersionIndexed = 2;
constexpr uint8_t kSecondImu = 2;

template <typename Record>
using Parser = int (*)(Record*, const LUMO_RBX_MSG_Base*, const char*, uint16_t);

// A parser's record, whatever its result: a parser that stops at a length check still has its record sent.
template <typename Record>
Record parsed(Parser<Record> parser, const LUMO_RBX_MSG_Base& base, const uint8_t* frame) {
  Record record;
  parser(&record, &base, reinterpret_cast<const char*>(frame), base.payload_length);
  return record;
}

void registerRecordTypes() {
  registerFrameMetaTypes();
  qRegisterMetaType<LUMO_RBX_MSG_Base*>("LUMO_RBX_MSG_Base*");
  registerRbxRecordMetaTypes();
}

}  // namespace

void registerRbxRecordMetaTypes() {
  qRegisterMetaType<LUMO_RBX_ACK>("LUMO_RBX_ACK");
  qRegisterMetaType<LUMO_RBX_UART>("LUMO_RBX_UART");
  qRegisterMetaType<LUMO_RBX_CFG_MSG>("LUMO_RBX_CFG_MSG");
  qRegisterMetaType<LUMO_RBX_INF_VER>("LUMO_RBX_INF_VER");
  qRegisterMetaType<LUMO_RBX_INF_SN>("LUMO_RBX_INF_SN");
  qRegisterMetaType<LUMO_RBX_INF_INVER>("LUMO_RBX_INF_INVER");
  qRegisterMetaType<LUMO_RBX_SEN_IMU>("LUMO_RBX_SEN_IMU");
  qRegisterMetaType<LUMO_RBX_IMUCALSTATUS>("LUMO_RBX_IMUCALSTATUS");
}

Q_RBX::Q_RBX(QObject* parent, rbx_imu_s* imu, rbx_device_info_s* device_info)
    : Q_Procotol_Base(parent), imu(imu), deviceInfo(device_info) {
  registerRecordTypes();
  resetDeviceInfo();
  LUMO_Reset_RBX_State(&state);
}

void Q_RBX::resetDeviceInfo() {
  if (deviceInfo) *deviceInfo = rbx_device_info_s{};
  if (imu) *imu = rbx_imu_s{};
}

void Q_RBX::reset() {}

std::size_t Q_RBX::inputQuiet(const char* data, std::size_t size) {
  // A frame just completed is cleared by the next byte fed one by one.
  if (state.complete) return 0;
  if (state.state == kIdle) return bytesBefore(data, size, LUMO_RBX_SYNC_1);
  if (state.state != kFrameBody) return 0;
  const std::size_t quiet =
      bytesBeforeLastByte(state.payload_length + std::size_t{LUMO_RBX_FRAME_OVERHEAD}, state.count, size);
  for (std::size_t i = 0; i < quiet; ++i) LUMO_RBX_Extract(&state, data[i]);
  return quiet;
}

void Q_RBX::input(char raw_data) {
  LUMO_RBX_Extract(&state, raw_data);
  if (!state.complete) return;
  LUMO_RBX_MSG_Base base;
  LUMO_Get_RBX_Base(&base, reinterpret_cast<const char*>(state.frame), state.count);
  // The message first: a receiver that hands results to another thread wakes it with the first one, and a
  // reply that came second would wait there for the next hand-over.
  dispatch(base);
  emit parserRBX_ExtractChanged(&base);
}

void Q_RBX::dispatch(const LUMO_RBX_MSG_Base& base) {
  const uint8_t* frame = state.frame;
  switch (base.class_id) {
    case kAck:
      emit obtained_RBX_ACK(parsed(LUMO_Parser_RBX_ACK, base, frame));
      break;
    case kUart:
      emit obtained_RBX_UART(parsed(LUMO_Parser_RBX_UART, base, frame));
      break;
    case kCfgMsg:
      emit obtained_RBX_CFG_MSG(parsed(LUMO_Parser_RBX_CFG_MSG, base, frame));
      break;
    case kInfVer:
      emit obtained_RBX_INF_VER(parsed(LUMO_Parser_RBX_INF_VER, base, frame));
      break;
    case kInfSn:
      emit obtained_RBX_INF_SN(parsed(LUMO_Parser_RBX_INF_SN, base, frame));
      break;
    case kInfIntVer:
      emit obtained_RBX_INF_INVER(parsed(LUMO_Parser_RBX_INF_INVER, base, frame));
      break;
    case kImuCalStatus:
      emit obtained_RBX_IMUCALSTATUS(parsed(LUMO_Parser_RBX_1002, base, frame));
      break;
    case kSenImu: {
      const LUMO_RBX_SEN_IMU sample = parsed(LUMO_Parser_RBX_1001, base, frame);
      if (sample.version == kImuVersionSingle) {
        emit obtained_RBX_SEN_IMU(sample);
      } else if (sample.version == kImuVersionIndexed) {
        if (sample.imu_index == kSecondImu) {
          emit obtained_RBX_SEN_IMUNotC2(sample);
        } else {
          emit obtained_RBX_SEN_IMUNotC1(sample);
        }
      }
      break;
    }
    default:
      break;
  }
}
