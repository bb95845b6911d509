// Any bytes as a module's replies to one configuration window (offscreen): as text, classified and parsed by
// lumo as a PRVL sentence and written into its page by the reply slot of its kind (the survey-in status
// included); as an RTCM 3 stream, and as the payload of one RTCM 3 frame, cut into frames by lumo's extractor
// and parsed as the data path parses them, every RCC message answering an RCC query of the window; and as an
// RBX stream, and as the class, id and payload of one RBX frame, through the data path's RBX front end, whose
// replies reach the window's RBX slots. Whatever the reply, the window sends nothing of its own.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstdlib>
#include <memory>
#include <vector>

#include "configuration_all.h"
#include "q_rbx.h"
#include "rtcm3_frame_reader.h"
#include "rtcm3_records.h"

namespace {

constexpr size_t kMaxText = LUMO_SENTENCE_TEXT_CAPACITY - 1;
constexpr uint8_t kRtcmPreamble = 0xD3;
constexpr int kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;
constexpr size_t kRbxClassAndId = 2;

// The application and the one window, destroyed in this order when the run ends.
struct Offscreen {
  Offscreen() {
    const auto refuse = [] { std::abort(); };
    QObject::connect(&window, qOverload<const char*, uint>(&configurationAll::sendData), refuse);
    QObject::connect(&window, qOverload<const QByteArray&>(&configurationAll::sendData), refuse);
    // The RBX model's pages: a rate reply also sets the IMU index row.
    window.showModelCommands(QStringLiteral("HX3T(00)"), QString());
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_IMUCALSTATUS, &window, &configurationAll::updateRBXIMUCALSTATUS);
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_ACK, &window, &configurationAll::updateRBXACK);
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_UART, &window, &configurationAll::updateRBXUART);
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_CFG_MSG, &window, &configurationAll::updateRBXMSG);
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_INF_VER, &window, &configurationAll::updateRBXINFVER);
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_INF_SN, &window, &configurationAll::updateRBXINFSN);
    QObject::connect(&rbx, &Q_RBX::obtained_RBX_INF_INVER, &window, &configurationAll::updateRBXINFINTVER);
  }
  static int& argc() {
    static int count = 1;
    return count;
  }
  static char** argv() {
    static char program[] = "fuzz_configuration_replies";
    static char* arguments[] = {program, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return arguments;
  }
  QApplication application{argc(), argv()};
  configurationAll window;
  Rtcm3Records records;
  Q_RBX rbx{nullptr, nullptr, nullptr};
};

Offscreen& offscreen() {
  static Offscreen instance;
  return instance;
}

configurationAll& window() { return offscreen().window; }

// Parses the sentence into a record of its own and hands it to the slot; the record dies after the call.
template <typename Record>
void reply(const LUMO_PRVL_Base_T& base, const char* text, uint16_t size,
           int (*parse)(Record*, const LUMO_PRVL_Base_T*, const char*, uint16_t),
           void (configurationAll::*slot)(Record*)) {
  auto record = std::make_unique<Record>();
  if (parse(record.get(), &base, text, size) == LUMO_OK) (window().*slot)(record.get());
}

void replyAsPrvl(const uint8_t* data, size_t size) {
  if (size > kMaxText) return;
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const auto length = static_cast<uint16_t>(size);
  auto base = std::make_unique<LUMO_PRVL_Base_T>();
  if (LUMO_Get_PRVL_Base(base.get(), text.constData(), length) != LUMO_OK) return;
  switch (base->id) {
#define DRAVO_REPLY(Name) \
  case LUMO_PRVL_ID_##Name: \
    reply(*base, text.constData(), length, &LUMO_Parser_PRVL##Name, &configurationAll::updatePRVL##Name); \
    break;
    DRAVO_REPLY(VERNO)
    DRAVO_REPLY(CFGUART)
    DRAVO_REPLY(CFGPROT)
    DRAVO_REPLY(CFGFIXRATE)
    DRAVO_REPLY(CFGMSGRATE)
    DRAVO_REPLY(CFGSBAS)
    DRAVO_REPLY(CFGCNST)
    DRAVO_REPLY(UNIQID)
    DRAVO_REPLY(CFGPPS)
    DRAVO_REPLY(CFGRTCM)
    DRAVO_REPLY(CFGNMEADP)
    DRAVO_REPLY(CFGNMEATID)
    DRAVO_REPLY(CFGODO)
    DRAVO_REPLY(CFGGEOFENCE)
    DRAVO_REPLY(SVINSTATUS)
#undef DRAVO_REPLY
    default:
      break;
  }
}

// An RCC message answers a query of the window's, whose own bytes go nowhere; the record lives only during
// the reply.
void replyAsRtcmFrame(const uint8_t* frame, uint16_t length) {
  const Rtcm3Records::Parsed parsed = offscreen().records.parse(frame, length);
  if (parsed.message != nullptr) Rtcm3Records::releaseMsmLists(parsed.message);
  if (parsed.message999 == nullptr || parsed.message999->sub_type != LUMO_RTCM3_999_RCC) return;
  const auto& parsedRcc = *reinterpret_cast<const LUMO_RTCM3_MSG_999_RCC_T*>(parsed.message999);
  auto rcc = std::make_unique<LUMO_RTCM3_MSG_999_RCC_T>(parsedRcc);
  {
    const QSignalBlocker quiet(&window());
    window().findChild<QLineEdit*>(QStringLiteral("lineEditResponseID"))->setText(QStringLiteral("1"));
    window().findChild<QPushButton*>(QStringLiteral("Query_RCC"))->click();
  }
  window().updateRTCMRCC(rcc.get());
}

void replyAsRtcm(const uint8_t* data, size_t size) {
  Rtcm3FrameReader reader;
  const auto onFrame = [](const uint8_t* frame, uint16_t length) { replyAsRtcmFrame(frame, length); };
  for (size_t i = 0; i < size; ++i) reader.input(data[i], onFrame);
  // The bytes as one frame's payload, so that the parser sees them whatever their CRC.
  if (size > LUMO_RTCM3_MAX_PAYLOAD) return;
  std::vector<uint8_t> frame{kRtcmPreamble, static_cast<uint8_t>(size >> kByteBits), static_cast<uint8_t>(size)};
  frame.insert(frame.end(), data, data + size);
  const uint32_t crc = LUMO_CRC24q(frame.data(), static_cast<int>(frame.size()));
  for (int shift = 2 * kByteBits; shift >= 0; shift -= kByteBits) frame.push_back((crc >> shift) & kByteMask);
  reader.reset();
  for (const uint8_t byte : frame) reader.input(byte, onFrame);
}

void replyAsRbx(const uint8_t* data, size_t size) {
  Q_RBX& rbx = offscreen().rbx;
  for (size_t i = 0; i < size; ++i) rbx.input(static_cast<char>(data[i]));
  // The bytes as class, id and payload of one frame with a good check, so that the parsers see them.
  if (size < kRbxClassAndId || size - kRbxClassAndId > LUMO_RBX_MAX_PAYLOAD) return;
  const uint32_t payload = static_cast<uint32_t>(size - kRbxClassAndId);
  QByteArray frame;
  frame.append(static_cast<char>(LUMO_RBX_SYNC_1)).append(static_cast<char>(LUMO_RBX_SYNC_2));
  frame.append(reinterpret_cast<const char*>(data), kRbxClassAndId);
  frame.append(static_cast<char>(payload & kByteMask)).append(static_cast<char>(payload >> kByteBits));
  frame.append(reinterpret_cast<const char*>(data) + kRbxClassAndId, static_cast<int>(payload));
  configurationAll::appendFletcher(frame);
  for (const char byte : frame) rbx.input(byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  replyAsPrvl(data, size);
  replyAsRtcm(data, size);
  replyAsRbx(data, size);
  return 0;
}
