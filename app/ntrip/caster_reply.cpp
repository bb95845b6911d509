#include "caster_reply.h"

#include <QVector>
#include <algorithm>

namespace ntrip {

namespace {

const QByteArray kStreamStart = QByteArrayLiteral("ICY 200 OK");
const QByteArray kTableStart = QByteArrayLiteral("SOURCETABLE 200 OK");
const QByteArray kStationRecord = QByteArrayLiteral("STR");
const QByteArray kTableEnd = QByteArrayLiteral("ENDSOURCETABLE");
const QByteArray kUnauthorized = QByteArrayLiteral("Unauthorized");
const QByteArray kOtherTerminal = QByteArrayLiteral("LoginOnOtherTerminal");
const QByteArray kEmptyLine = QByteArrayLiteral("\r\n");
const QString kStationTag = QStringLiteral("STR");

// Positions, counted after the tag, of the fields the table leaves out.
constexpr int kGeneratorField = 12;
constexpr int kAuthenticationField = 13;

}  // namespace

void CasterReply::restart() {
  reply.clear();
  scanned = 0;
  seen = Seen{};
}

CasterReply::Verdict CasterReply::add(const QByteArray& chunk) {
  reply.append(chunk);
  scan();
  Verdict verdict = classify();
  const bool unfinished = verdict.kind == Kind::Pending || verdict.kind == Kind::SourceTablePart;
  if (unfinished && reply.size() > kMaxReplyBytes) verdict.kind = Kind::TooLong;
  return verdict;
}

CasterReply::Verdict CasterReply::closed() const {
  Verdict verdict = classify();
  if (verdict.kind == Kind::SourceTablePart) {
    verdict.kind = Kind::SourceTable;
    verdict.data = reply;
  }
  return verdict;
}

void CasterReply::scan() {
  // Each search starts where the last one could not have seen the whole text yet.
  const auto found = [this](const QByteArray& text) {
    return reply.indexOf(text, std::max(0, scanned - static_cast<int>(text.size()) + 1));
  };
  if (seen.status < 0) seen.status = found(kStreamStart);
  if (seen.status >= 0 && seen.statusEnd < 0) {
    seen.statusEnd = reply.indexOf('\n', std::max(scanned, seen.status + static_cast<int>(kStreamStart.size())));
  }
  seen.table = seen.table || found(kTableStart) >= 0 || found(kStationRecord) >= 0;
  seen.tableEnd = seen.tableEnd || found(kTableEnd) >= 0;
  seen.unauthorized = seen.unauthorized || found(kUnauthorized) >= 0;
  seen.otherTerminal = seen.otherTerminal || found(kOtherTerminal) >= 0;
  scanned = reply.size();
}

CasterReply::Verdict CasterReply::classify() const {
  if (seen.status >= 0) {
    if (seen.statusEnd < 0) return {};
    int dataStart = seen.statusEnd + 1;
    // One empty line may close the status line's header.
    if (reply.mid(dataStart, kEmptyLine.size()) == kEmptyLine) dataStart += kEmptyLine.size();
    return {Kind::Streaming, reply.mid(dataStart), false};
  }
  if (seen.table) {
    if (!seen.tableEnd) return {Kind::SourceTablePart, {}, false};
    return {Kind::SourceTable, reply, true};
  }
  if (seen.unauthorized) return {Kind::Unauthorized, {}, false};
  if (seen.otherTerminal) return {Kind::LoginOnOtherTerminal, {}, false};
  return {};
}

QStringList mountPoints(const QString& sourceTable) {
  QStringList points;
  for (QString line : sourceTable.split(QLatin1Char('\n'))) {
    // A short record's mount point would otherwise carry the line's CR into the mount request.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QVector<QStringRef> fields = line.splitRef(QLatin1Char(';'));
    if (fields.size() >= 2 && fields[0] == kStationTag && !fields[1].isEmpty()) points.append(fields[1].toString());
  }
  return points;
}

std::optional<QStringList> mountTableRow(const QString& line) {
  QStringList fields = line.split(QLatin1Char(';'));
  if (fields.size() < 2 || fields.takeFirst() != kStationTag) return std::nullopt;
  if (fields.size() > kAuthenticationField) {
    fields.removeAt(kGeneratorField);
    if (fields.size() > kAuthenticationField) fields.removeAt(kAuthenticationField);
  }
  fields.removeLast();
  return fields;
}

}  // namespace ntrip
