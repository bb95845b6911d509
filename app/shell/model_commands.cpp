#include "model_commands.h"

#include <QJsonArray>
#include <QJsonObject>

#include "modeinfo_hex.h"

namespace {

struct CommandKey {
  ModelCommand command;
  const char* key;
};
// Commands given as an object with an "ASCII" and a "HEX" text.
constexpr CommandKey kTwoFormCommands[] = {
    {ColdStart, "Cold"}, {WarmStart, "Warm"}, {HotStart, "Hot"}, {FullColdStart, "Full"}};
// Given as a text only, sent as it is (also when it looks like hexadecimal digits).
constexpr CommandKey kRebootCommand = {Reboot, "Restart"};

// The ASCII text carries its own line end; the HEX text serves only when there is no ASCII text.
QByteArray twoFormCommand(const QJsonObject& command) {
  const QString ascii = command.value(QStringLiteral("ASCII")).toString();
  return ascii.isEmpty() ? modeInfoHexBytes(command.value(QStringLiteral("HEX")).toString()) : ascii.toLatin1();
}

}  // namespace

ModelEntry findModelEntry(const QJsonDocument& catalogue, const QString& model) {
  ModelEntry found;
  const QJsonValue models = catalogue.object().value(QStringLiteral("Model"));
  if (!models.isArray()) return found;
  for (const QJsonValue& element : models.toArray()) {
    const QJsonObject entry = element.toObject();
    if (entry.value(QStringLiteral("name")).toString() != model) continue;
    found.found = true;
    for (const CommandKey& command : kTwoFormCommands) {
      const QString key = QString::fromLatin1(command.key);
      if (entry.contains(key)) found.commands[command.command] = twoFormCommand(entry.value(key).toObject());
    }
    const QString reboot = QString::fromLatin1(kRebootCommand.key);
    if (entry.contains(reboot)) found.commands[kRebootCommand.command] = entry.value(reboot).toString().toLatin1();
    found.offlineAgnss = entry.contains(QStringLiteral("OffAGNSS"));
    found.onlineAgnss = entry.contains(QStringLiteral("OnAGNSS"));
    break;
  }
  return found;
}
