// Reads the request a peer opens its connection with: the header block up to its empty line, bounded in size.
// A source logs in with "SOURCE <password> <mount>"; a client asks with "GET /" (the source table) or
// "GET /<mount>" and Basic credentials.
#pragma once

#include <QByteArray>

namespace caster {

// Longest header block a peer may send, its empty line included.
constexpr int kMaxRequestHeader = 8 * 1024;

enum class RequestKind {
  Incomplete,  // the empty line has not come yet
  TooLong,     // no empty line within kMaxRequestHeader bytes
  Malformed,   // not a request of this caster
  Source,      // SOURCE <password> <mount>
  SourceTable, // GET /
  Mount,       // GET /<mount>
};

struct Request {
  RequestKind kind = RequestKind::Incomplete;
  QByteArray password;       // SOURCE's password
  QByteArray mount;          // without a leading '/'
  QByteArray user;           // decoded Basic credentials of a GET; empty when none were sent
  QByteArray userPassword;
  bool hasCredentials = false;
  int headerLength = 0;      // bytes of the header block, its empty line included; what follows is stream data
};

// What the bytes received so far (from the connection's first byte) hold.
Request readRequest(const QByteArray& received);

}  // namespace caster
