#include "script_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStringList>
#include <algorithm>

namespace {

const char kIniArray[] = "projectConfiguration";
constexpr int kIniChecked = 1;

// An INI text: a list when it was written unquoted with commas.
QString iniText(const QVariant& value) {
  return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

// The numbers of the entries the file holds, at most `size`, in ascending order.
std::vector<int> iniEntries(QSettings& settings, int size) {
  settings.beginGroup(QLatin1String(kIniArray));
  std::vector<int> entries;
  for (const QString& group : settings.childGroups()) {
    bool number = false;
    const int entry = group.toInt(&number);
    if (number && entry >= 1 && entry <= size) entries.push_back(entry);
  }
  settings.endGroup();
  // "01" and "1" name one entry.
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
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
  const std::vector<int> entries = iniEntries(settings, size);
  std::vector<DataItem> rows;
  settings.beginReadArray(QLatin1String(kIniArray));
  for (const int entry : entries) {
    settings.setArrayIndex(entry - 1);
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
