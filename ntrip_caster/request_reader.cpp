#include "request_reader.h"

#include <QList>

namespace caster {

namespace {

constexpr char kBasic[] = "basic";
constexpr char kAuthorization[] = "authorization:";

// The end of the header block: the first empty line, CR LF or bare LF line ends alike. -1 when none yet.
int headerEnd(const QByteArray& received) {
  int start = 0;
  while (start < received.size()) {
    const int lineFeed = received.indexOf('\n', start);
    if (lineFeed < 0) return -1;
    const int length = lineFeed - start;
    if (length == 0 || (length == 1 && received.at(start) == '\r')) return lineFeed + 1;
    start = lineFeed + 1;
  }
  return -1;
}

QList<QByteArray> words(const QByteArray& line) {
  QList<QByteArray> result;
  for (const QByteArray& word : line.simplified().split(' ')) {
    if (!word.isEmpty()) result.append(word);
  }
  return result;
}

// The mount point of a request target: one leading '/' taken off. Mount names are a single path segment.
bool mountName(const QByteArray& target, QByteArray* mount) {
  const QByteArray name = target.startsWith('/') ? target.mid(1) : target;
  if (name.contains('/') || name.contains('?')) return false;
  *mount = name;
  return true;
}

void readCredentials(const QList<QByteArray>& lines, Request* request) {
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    if (!line.toLower().startsWith(kAuthorization)) continue;
    const QList<QByteArray> parts = words(line.mid(static_cast<int>(sizeof kAuthorization) - 1));
    if (parts.size() != 2 || parts.at(0).toLower() != kBasic) return;
    const auto decoded = QByteArray::fromBase64Encoding(parts.at(1), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return;
    const int colon = decoded.decoded.indexOf(':');
    if (colon < 0) return;
    request->user = decoded.decoded.left(colon);
    request->userPassword = decoded.decoded.mid(colon + 1);
    request->hasCredentials = true;
    return;
  }
}

}  // namespace

Request readRequest(const QByteArray& received) {
  Request request;
  const int end = headerEnd(received.left(kMaxRequestHeader));
  if (end < 0) {
    request.kind = received.size() >= kMaxRequestHeader ? RequestKind::TooLong : RequestKind::Incomplete;
    return request;
  }
  request.headerLength = end;
  request.kind = RequestKind::Malformed;
  const QList<QByteArray> lines = received.left(end).split('\n');
  const QList<QByteArray> first = words(lines.at(0));
  if (first.size() == 3 && first.at(0) == "SOURCE") {
    if (!mountName(first.at(2), &request.mount) || request.mount.isEmpty()) return request;
    request.password = first.at(1);
    request.kind = RequestKind::Source;
    return request;
  }
  if (first.size() != 3 || first.at(0) != "GET" || !first.at(1).startsWith('/') ||
      !first.at(2).startsWith("HTTP/")) {
    return request;
  }
  if (!mountName(first.at(1), &request.mount)) return request;
  request.kind = request.mount.isEmpty() ? RequestKind::SourceTable : RequestKind::Mount;
  readCredentials(lines, &request);
  return request;
}

}  // namespace caster
