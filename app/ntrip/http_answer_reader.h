// The answer to one HTTP/1.1 request, read as its bytes come in pieces: the status line and header lines, then
// the body, framed by its length, by chunks or by the end of the connection. Both parts are bounded, so that a
// peer that never ends its head or its body is cut off instead of filling the memory. Interim answers (1xx) are
// skipped; what follows the answer is ignored.
#pragma once

#include <QByteArray>

// Longest head an answer may send: its status line and header lines, the empty line included (chunked trailers
// have the same bound).
constexpr int kMaxHttpHeadBytes = 64 * 1024;
// Longest line giving the size of a chunk.
constexpr int kMaxHttpChunkLine = 1024;

class HttpAnswerReader {
 public:
  enum class State {
    Head,       // the head is not complete
    Body,       // the body is not complete
    Complete,   // `status`, `reason` and `body` hold the answer
    TooLarge,   // the head or the body passed its bound (nothing more is read)
    Malformed,  // not an HTTP/1.x answer, or its framing is broken (nothing more is read)
  };

  explicit HttpAnswerReader(qint64 maxBodyBytes) : maxBodyBytes(maxBodyBytes) {}

  // Takes the next bytes of the connection.
  State take(const QByteArray& bytes);
  // The peer has closed the connection: completes a body that runs to the close.
  State end();

  State state() const { return current; }
  int status() const { return statusCode; }
  const QByteArray& reason() const { return reasonPhrase; }
  const QByteArray& body() const { return content; }

 private:
  enum class Framing { ToClose, Length, Chunked };
  enum class ChunkStep { Size, Data, DataEnd, Trailers };

  // Each takes from `pending` what its step needs; false when it needs more bytes.
  bool readHead();
  bool readBody();
  bool readChunk();
  // Reads the head's lines; false when they are no answer this reader knows.
  bool parseHead(const QByteArray& head);
  // Takes one line from `pending` (without its line end) when it is complete and within `maxLength`.
  bool takeLine(int maxLength, QByteArray* line);
  // Moves to the body what has come of the `remaining` bytes of a length or a chunk.
  void takeRemaining();
  void addToBody(const QByteArray& bytes);

  const qint64 maxBodyBytes;
  State current = State::Head;
  QByteArray pending;  // bytes taken and not read yet
  int scanned = 0;     // how far `pending` has been searched for the head's end
  int statusCode = 0;
  QByteArray reasonPhrase;
  QByteArray content;
  Framing framing = Framing::ToClose;
  qint64 remaining = 0;  // of a length-framed body, or of the current chunk
  ChunkStep chunkStep = ChunkStep::Size;
  int trailerBytes = 0;
};
