#include "script_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStringList>

namespace {

const char kIniArray[] = "projectConfiguration";
constexpr int kIniChecked = 1;

// An INI text: a list when it was written unquoted with commas.
QString iniText(const QVariant& value) {
  return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

// The number of entries the file holds: the largest entry number at most `size`.
int iniEntries(QSettings& settings, int size) {
  settings.beginGroup(QLatin1String(kIniArray));
  int last = 0;
  for (const QString& group : settings.childGroups()) {
    bool number = false;
    const int entry = group.toInt(&number);
    if (number && entry <= size) last = std::max(last, entry);
  }
  settings.endGroup();
  return last;
}

DataItem iniRow(const QSettings& settings) {
  DataItem item;
  item.enable = settings.value(QStringLiteral("cycle_checkBox_statu")).toInt() == kIniChecked;
  item.SendData = iniText(settings.value(QStringLiteral("linetext"))).toLocal8Bit();
  item.format = settings.value(QStringLiteral("hex_checkBox_statu")).toInt() == kIniChecked ? dv_global::Hex
                                                                                             : dv_global::Ascii;
  item.Suffix = settings.value(QStringLiteral("checkBox_CRLF_statu")).toInt() == kIniChecked ? DataItem::kDefaultSuffix
                                                                                              : 0;
  item.Delay = iniText(settings.value(QStringLiteral("delayTime_linetext"))).toInt();
  item.Description.clear();
  item.protocol = DataItem::ChecksumNone;
  return item;
}

}  // namespace

JsonScript readJsonScript(const QByteArray& text) {
  JsonScript script;
  QJsonParseError parsed;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parsed);
  if (parsed.error != QJsonParseError::NoError) {
    script.error = parsed.errorString();
    return script;
  }
  const QJsonObject root = document.object();
  const QJsonArray elements = root.value(QLatin1String("Script")).toArray();
  if (!elements.isEmpty()) {
    std::vector<DataItem> rows;
    for (const QJsonValue& element : elements) {
      if (element.isNull()) continue;
      DataItem item;
      item.fromJson(element.toObject());
      rows.push_back(item);
    }
    script.rows = std::move(rows);
  }
  const QJsonObject run = root.value(QLatin1String("RunParam")).toObject();
  if (!run.isEmpty()) {
    script.run.times = jsonIntOr(run.value(QLatin1String("times")), ScriptRunParam::kFallback);
    script.run.delay = jsonIntOr(run.value(QLatin1String("delay")), ScriptRunParam::kFallback);
  }
  return script;
}

std::vector<DataItem> readIniScript(const QString& path) {
  QSettings settings(path, QSettings::IniFormat);
  const int size = settings.beginReadArray(QLatin1String(kIniArray));
  settings.endArray();
  const int entries = iniEntries(settings, size);
  std::vector<DataItem> rows;
  settings.beginReadArray(QLatin1String(kIniArray));
  for (int i = 0; i < entries; ++i) {
    settings.setArrayIndex(i);
    rows.push_back(iniRow(settings));
  }
  settings.endArray();
  return rows;
}

QByteArray writeJsonScript(const std::vector<const DataItem*>& rows) {
  QJsonArray elements;
  for (const DataItem* item : rows) elements.append(item->toJson());
  return QJsonDocument(QJsonObject{{QStringLiteral("Script"), elements}}).toJson(QJsonDocument::Indented);
}
