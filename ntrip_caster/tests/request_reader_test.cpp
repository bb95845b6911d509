#include "request_reader.h"

#include <gtest/gtest.h>

namespace {

using caster::RequestKind;

struct Case {
  const char* name;
  QByteArray bytes;
  RequestKind kind;
  QByteArray mount;
};

TEST(RequestReader, TellsEachRequestApart) {
  const Case cases[] = {
      {"source", "SOURCE pw HeFei\r\nSource-Agent: NTRIP DRAVO\r\nSTR: STR;x\r\n\r\n", RequestKind::Source, "HeFei"},
      {"source with slash", "SOURCE pw /HeFei\r\n\r\n", RequestKind::Source, "HeFei"},
      {"source without mount", "SOURCE pw\r\n\r\n", RequestKind::Malformed, ""},
      {"source with empty mount", "SOURCE pw /\r\n\r\n", RequestKind::Malformed, ""},
      {"table", "GET / HTTP/1.0\r\n\r\n", RequestKind::SourceTable, ""},
      {"mount", "GET /M1 HTTP/1.1\nHost: x\n\n", RequestKind::Mount, "M1"},
      {"path below a mount", "GET /M1/x HTTP/1.0\r\n\r\n", RequestKind::Malformed, ""},
      {"no version", "GET /M1\r\n\r\n", RequestKind::Malformed, ""},
      {"other method", "POST /M1 HTTP/1.0\r\n\r\n", RequestKind::Malformed, ""},
      {"half a header", "GET /M1 HTTP/1.0\r\nHost: x\r\n", RequestKind::Incomplete, ""},
      {"nothing", "", RequestKind::Incomplete, ""},
      {"binary", QByteArray("\xd3\x00\x13\n\n", 5), RequestKind::Malformed, ""},
  };
  for (const Case& c : cases) {
    const caster::Request request = caster::readRequest(c.bytes);
    EXPECT_EQ(request.kind, c.kind) << c.name;
    EXPECT_EQ(request.mount, c.mount) << c.name;
  }
}

TEST(RequestReader, SplitsTheHeaderFromTheStreamBehindIt) {
  const QByteArray header = "SOURCE secret M\r\n\r\n";
  const caster::Request request = caster::readRequest(header + "\xd3\x00");
  EXPECT_EQ(request.password, "secret");
  EXPECT_EQ(request.headerLength, header.size());
}

TEST(RequestReader, ReadsBasicCredentials) {
  struct Credentials {
    QByteArray line;
    bool present;
    QByteArray user, password;
  };
  const Credentials cases[] = {
      {"Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", true, "Aladdin", "open sesame"},
      {"authorization:   basic   dTpwOmM=", true, "u", "p:c"},
      {"Authorization: Basic !!!", false, "", ""},
      {"Authorization: Basic dXNlcg==", false, "", ""},  // no colon
      {"Authorization: Digest abc", false, "", ""},
      {"X-Other: 1", false, "", ""},
  };
  for (const Credentials& c : cases) {
    const caster::Request request = caster::readRequest("GET /M HTTP/1.0\r\n" + c.line + "\r\n\r\n");
    EXPECT_EQ(request.hasCredentials, c.present) << c.line.constData();
    EXPECT_EQ(request.user, c.user) << c.line.constData();
    EXPECT_EQ(request.userPassword, c.password) << c.line.constData();
  }
}

TEST(RequestReader, BoundsTheHeader) {
  const QByteArray longLine = "GET /M HTTP/1.0\r\nX: " + QByteArray(caster::kMaxRequestHeader, 'a');
  EXPECT_EQ(caster::readRequest(longLine).kind, RequestKind::TooLong);
  EXPECT_EQ(caster::readRequest(longLine + "\r\n\r\n").kind, RequestKind::TooLong);
  const QByteArray fits = "GET /M HTTP/1.0\r\n\r\n";
  EXPECT_EQ(caster::readRequest(fits + QByteArray(caster::kMaxRequestHeader, 'x')).kind, RequestKind::Mount);
}

}  // namespace
