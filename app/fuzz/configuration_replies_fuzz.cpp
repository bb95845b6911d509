// Any text as a module's reply: classified and parsed by lumo as a PRVL sentence, then written into the page
// of one configuration window (offscreen) by the reply slot of its kind. Whatever the reply, the window sends
// nothing.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "configuration_all.h"

namespace {

constexpr size_t kMaxText = LUMO_SENTENCE_TEXT_CAPACITY - 1;

// The application and the one window, destroyed in this order when the run ends.
struct Offscreen {
  Offscreen() {
    const auto refuse = [] { std::abort(); };
    QObject::connect(&window, qOverload<const char*, uint>(&configurationAll::sendData), refuse);
    QObject::connect(&window, qOverload<const QByteArray&>(&configurationAll::sendData), refuse);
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
};

configurationAll& window() {
  static Offscreen offscreen;
  return offscreen.window;
}

// Parses the sentence into a record of its own and hands it to the slot; the record dies after the call.
template <typename Record>
void reply(const LUMO_PRVL_Base_T& base, const char* text, uint16_t size,
           int (*parse)(Record*, const LUMO_PRVL_Base_T*, const char*, uint16_t),
           void (configurationAll::*slot)(Record*)) {
  auto record = std::make_unique<Record>();
  if (parse(record.get(), &base, text, size) == LUMO_OK) (window().*slot)(record.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxText) return 0;
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const auto length = static_cast<uint16_t>(size);
  auto base = std::make_unique<LUMO_PRVL_Base_T>();
  if (LUMO_Get_PRVL_Base(base.get(), text.constData(), length) != LUMO_OK) return 0;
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
#undef DRAVO_REPLY
    default:
      break;
  }
  return 0;
}
