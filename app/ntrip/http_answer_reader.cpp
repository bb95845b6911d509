#include "http_answer_reader.h"

#include <QList>
#include <algorithm>
#include <cctype>

namespace {

constexpr char kVersionPrefix[] = "HTTP/1.";
constexpr int kStatusAt = 9;  // "HTTP/1.x ddd"
constexpr int kStatusDigits = 3;
constexpr int kChunkSizeBase = 16;
constexpr int kNoContent = 204;
constexpr int kNotModified = 304;

bool isInterim(int status) { return status >= 100 && status < 200; }

bool allDigits(const QByteArray& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The end of the head in `bytes`, searched for from `from`: just after its empty line (CR LF or a bare LF line
// ends alike); -1 when it has not come.
int headEnd(const QByteArray& bytes, int from) {
  for (int at = bytes.indexOf('\n', from); at >= 0; at = bytes.indexOf('\n', at + 1)) {
    if (at >= 1 && bytes.at(at - 1) == '\n') return at + 1;
    if (at >= 2 && bytes.at(at - 1) == '\r' && bytes.at(at - 2) == '\n') return at + 1;
  }
  return -1;
}

}  // namespace

HttpAnswerReader::State HttpAnswerReader::take(const QByteArray& bytes) {
  if (current != State::Head && current != State::Body) return current;
  pending += bytes;
  bool progress = true;
  while (progress && (current == State::Head || current == State::Body)) {
    progress = current == State::Head ? readHead() : readBody();
  }
  return current;
}

HttpAnswerReader::State HttpAnswerReader::end() {
  if (current == State::Body && framing == Framing::ToClose) current = State::Complete;
  return current;
}

bool HttpAnswerReader::readHead() {
  const int end = headEnd(pending, scanned);
  if (end < 0 || end > kMaxHttpHeadBytes) {
    if (end > kMaxHttpHeadBytes || pending.size() >= kMaxHttpHeadBytes) current = State::TooLarge;
    scanned = pending.size();
    return false;
  }
  const QByteArray head = pending.left(end);
  pending.remove(0, end);
  scanned = 0;
  if (!parseHead(head)) {
    current = State::Malformed;
    return false;
  }
  // An interim answer: the final one follows.
  if (isInterim(statusCode)) return true;
  if (statusCode == kNoContent || statusCode == kNotModified || (framing == Framing::Length && remaining == 0)) {
    current = State::Complete;
  } else {
    current = framing == Framing::Length && remaining > maxBodyBytes ? State::TooLarge : State::Body;
  }
  return true;
}

bool HttpAnswerReader::parseHead(const QByteArray& head) {
  QList<QByteArray> lines = head.split('\n');
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  const QByteArray& statusLine = lines.at(0);
  const QByteArray digits = statusLine.mid(kStatusAt, kStatusDigits);
  const int reasonAt = kStatusAt + kStatusDigits;
  if (!statusLine.startsWith(kVersionPrefix) || statusLine.size() < reasonAt || statusLine.at(kStatusAt - 1) != ' ' ||
      !allDigits(digits) || (statusLine.size() > reasonAt && statusLine.at(reasonAt) != ' ')) {
    return false;
  }
  statusCode = digits.toInt();
  reasonPhrase = statusLine.mid(reasonAt).trimmed();
  framing = Framing::ToClose;
  bool lengthGiven = false;
  bool chunked = false;
  for (int i = 1; i < lines.size(); ++i) {
    if (lines.at(i).isEmpty()) continue;
    const int colon = lines.at(i).indexOf(':');
    if (colon <= 0) return false;
    const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
    const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
    if (name == "transfer-encoding") {
      // Only chunks are read: no other coding was asked for.
      if (value.toLower() != "chunked") return false;
      chunked = true;
    } else if (name == "content-length") {
      bool number = false;
      const qint64 length = value.toLongLong(&number);
      if (!allDigits(value) || !number || (lengthGiven && length != remaining)) return false;
      lengthGiven = true;
      remaining = length;
    }
  }
  // Chunks frame the body whatever length is given as well.
  if (chunked) {
    framing = Framing::Chunked;
    chunkStep = ChunkStep::Size;
  } else if (lengthGiven) {
    framing = Framing::Length;
  }
  return true;
}

bool HttpAnswerReader::readBody() {
  switch (framing) {
    case Framing::ToClose:
      addToBody(pending);
      pending.clear();
      return false;
    case Framing::Length:
      takeRemaining();
      if (remaining == 0 && current == State::Body) current = State::Complete;
      return false;
    case Framing::Chunked:
      return readChunk();
  }
  return false;
}

bool HttpAnswerReader::readChunk() {
  QByteArray line;
  switch (chunkStep) {
    case ChunkStep::Size: {
      if (!takeLine(kMaxHttpChunkLine, &line)) return false;
      // Chunk extensions after ';' say nothing this reader needs.
      const int extension = line.indexOf(';');
      const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
      bool number = false;
      remaining = size.toLongLong(&number, kChunkSizeBase);
      if (!number || remaining < 0) {
        current = State::Malformed;
        return false;
      }
      chunkStep = remaining == 0 ? ChunkStep::Trailers : ChunkStep::Data;
      return true;
    }
    case ChunkStep::Data:
      takeRemaining();
      if (remaining > 0 || current != State::Body) return false;
      chunkStep = ChunkStep::DataEnd;
      return true;
    case ChunkStep::DataEnd:
      if (!takeLine(0, &line)) return false;
      if (!line.isEmpty()) {
        current = State::Malformed;
        return false;
      }
      chunkStep = ChunkStep::Size;
      return true;
    case ChunkStep::Trailers:
      if (!takeLine(kMaxHttpHeadBytes - trailerBytes, &line)) return false;
      trailerBytes += line.size() + 1;
      if (line.isEmpty()) current = State::Complete;
      return true;
  }
  return false;
}

bool HttpAnswerReader::takeLine(int maxLength, QByteArray* line) {
  const int lineFeed = pending.indexOf('\n');
  // A CR before the line feed does not count.
  const int longest = maxLength + 1;
  if (lineFeed > longest || (lineFeed < 0 && pending.size() > longest)) {
    current = State::Malformed;
    return false;
  }
  if (lineFeed < 0) return false;
  *line = pending.left(lineFeed);
  if (line->endsWith('\r')) line->chop(1);
  pending.remove(0, lineFeed + 1);
  return true;
}

void HttpAnswerReader::takeRemaining() {
  const QByteArray part = pending.left(static_cast<int>(std::min<qint64>(remaining, pending.size())));
  pending.remove(0, part.size());
  remaining -= part.size();
  addToBody(part);
}

void HttpAnswerReader::addToBody(const QByteArray& bytes) {
  if (content.size() + bytes.size() > maxBodyBytes) {
    current = State::TooLarge;
    return;
  }
  content += bytes;
}
