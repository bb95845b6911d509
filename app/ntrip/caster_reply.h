// What an NTRIP caster answers, read from everything it sent on one connection rather than from single reads:
// a status line or a source table may arrive in any number of pieces.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ntrip {

// The whole answer to one request is kept until it is recognised; a caster that sends more without saying
// anything this client knows is cut off.
constexpr int kMaxReplyBytes = 1 << 20;

class CasterReply {
 public:
  enum class Kind {
    Pending,               // nothing recognised yet
    Streaming,             // "ICY 200 OK" and its line end: `data` holds the bytes after the status line
    SourceTablePart,       // a source table has begun and not ended
    SourceTable,           // a source table: `data` holds it whole, `ended` whether "ENDSOURCETABLE" came
    Unauthorized,          // the caster refused the credentials
    LoginOnOtherTerminal,  // the account is in use elsewhere
    TooLong,               // more than kMaxReplyBytes before the answer was complete
  };
  struct Verdict {
    Kind kind = Kind::Pending;
    QByteArray data;
    bool ended = false;
  };

  // Forgets what came before: a new request was sent.
  void restart();
  // Adds a chunk read from the caster and says what the answer is so far.
  Verdict add(const QByteArray& chunk);
  // The caster closed the connection: a source table without its end line counts as it stands.
  Verdict closed() const;

 private:
  // Looks for the answers' marks in what the last chunk added.
  void scan();
  Verdict classify() const;

  // Where the marks were found in the reply; -1 or false while not.
  struct Seen {
    int status = -1;     // "ICY 200 OK"
    int statusEnd = -1;  // its line end
    bool table = false;
    bool tableEnd = false;
    bool unauthorized = false;
    bool otherTerminal = false;
  };

  QByteArray reply;
  int scanned = 0;  // bytes of the reply searched so far
  Seen seen;
};

// The mount points of a source table, in order: the second field of every "STR" record that has one.
QStringList mountPoints(const QString& sourceTable);
// The cells of the mount point table for one source-table line: the fields after the "STR" tag without the
// generator, the authentication and the last field. Nothing for other lines and for "STR" alone.
std::optional<QStringList> mountTableRow(const QString& line);

}  // namespace ntrip
