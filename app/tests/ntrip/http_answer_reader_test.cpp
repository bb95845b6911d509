// What an HTTP answer holds, read whole or a byte at a time, and where its head and body are cut off.
#include <gtest/gtest.h>

#include "http_answer_reader.h"

namespace {

using State = HttpAnswerReader::State;

constexpr qint64 kBodyBound = 16;

// A head of exactly `size` bytes, its empty line included, with a header that fills it.
QByteArray headOf(int size) {
  const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Filler: ";
  const QByteArray end = "\r\n\r\n";
  return start + QByteArray(size - start.size() - end.size(), 'f') + end;
}

struct AnswerCase {
  const char* name;
  QByteArray bytes;
  bool closed;  // the service closes the connection after the bytes
  State state;
  int status;
  QByteArray body;
};

const QByteArray kChunked =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\nA\r\n, chunks!!\r\n0\r\nX-Trailer: "
    "1\r\n\r\n";

const AnswerCase kAnswers[] = {
    {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, State::Complete, 200, "hello"},
    {"length waits for its bytes", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", false, State::Body, 200, ""},
    {"length cut short by the close", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, State::Body, 200, ""},
    {"chunks with an extension and a trailer", kChunked, false, State::Complete, 200, "hello, chunks!!"},
    {"chunks win over a length", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
     false, State::Complete, 200, "ok"},
    {"to the close", "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nmissing", true, State::Complete, 404,
     "missing"},
    {"to the close waits for it", "HTTP/1.0 200 OK\r\n\r\nso far", false, State::Body, 200, ""},
    {"interim answer skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", false,
     State::Complete, 201, "ok"},
    {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Complete, 204, ""},
    {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, State::Complete, 200, "ok"},
    {"status line without a reason", "HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", false, State::Complete, 500, ""},
    {"head at its bound", headOf(kMaxHttpHeadBytes) + "ok", false, State::Complete, 200, "ok"},
    {"head past its bound", headOf(kMaxHttpHeadBytes + 1) + "ok", false, State::TooLarge, 0, ""},
    {"head without an end at its bound", "HTTP/1.1 200 OK\r\n" + QByteArray(kMaxHttpHeadBytes, 'h'), false,
     State::TooLarge, 0, ""},
    {"length past the body's bound", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false, State::TooLarge, 200, ""},
    {"body to the close past its bound", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(kBodyBound + 1, 'b'), false,
     State::TooLarge, 200, ""},
    {"chunks past the body's bound", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n9\r\n12345678",
     false, State::TooLarge, 200, ""},
    {"not http", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, State::Malformed, 0, ""},
    {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::Malformed, 0, ""},
    {"status of four digits", "HTTP/1.1 2000 OK\r\n\r\n", false, State::Malformed, 0, ""},
    {"header line without a colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, State::Malformed, 200, ""},
    {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n", false, State::Malformed, 200,
     ""},
    {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\n", false, State::Malformed, 200, ""},
    {"coding never asked for", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false, State::Malformed,
     200, ""},
    {"chunk size not a number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::Malformed,
     200, ""},
    {"chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n", false,
     State::Malformed, 200, ""},
    {"chunk size line past its bound",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(kMaxHttpChunkLine + 2, '0'), false,
     State::Malformed, 200, ""},
};

TEST(HttpAnswerReader, ReadsTheAnswerWhateverTheReads) {
  for (const AnswerCase& c : kAnswers) {
    for (const int readSize : {c.bytes.size(), 1}) {
      SCOPED_TRACE(std::string(c.name) + (readSize == 1 ? ", byte by byte" : ", whole"));
      HttpAnswerReader reader(kBodyBound);
      for (int offset = 0; offset < c.bytes.size(); offset += readSize) reader.take(c.bytes.mid(offset, readSize));
      if (c.closed) reader.end();
      EXPECT_EQ(reader.state(), c.state);
      EXPECT_EQ(reader.status(), c.status);
      if (c.state == State::Complete) {
        EXPECT_EQ(reader.body(), c.body);
      }
    }
  }
}

TEST(HttpAnswerReader, TakesNothingOnceEnded) {
  HttpAnswerReader reader(kBodyBound);
  EXPECT_EQ(reader.take("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"), State::Complete);
  EXPECT_EQ(reader.take("HTTP/1.1 500 Later\r\n\r\n"), State::Complete);
  EXPECT_EQ(reader.end(), State::Complete);
  EXPECT_EQ(reader.status(), 200);
  EXPECT_EQ(reader.reason(), "OK");
  EXPECT_EQ(reader.body(), "ok");
}

}  // namespace
