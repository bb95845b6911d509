// What an FTP server says on its control connection, read as it comes in pieces: replies of one line
// "ddd text" and of several lines from "ddd-text" to "ddd text" (lines between may say anything). A line that is
// no reply, or one longer than kLongestFtpReplyLine, is a fault of the server. Also the numbers the client
// takes out of replies.
#pragma once

#include <QByteArray>
#include <QList>

// Longer than any reply line a server has reason to send.
constexpr int kLongestFtpReplyLine = 8192;

struct FtpReplyLine {
  int code = 0;
  QByteArray text;  // after the code and its separator, without the line end
};

class FtpReplyLines {
 public:
  // Takes the next bytes and adds the replies they complete to `replies`; false once the server has broken
  // the form (nothing more is read then).
  bool take(const QByteArray& bytes, QList<FtpReplyLine>* replies);

 private:
  QByteArray line;       // after the last line end
  QByteArray openReply;  // the code of a reply of several lines until its last line
  bool broken = false;
};

// The data port of a passive answer: 227 "... (h1,h2,h3,h4,p1,p2)" or 229 "... (|||port|)"; 0 when there is none.
int ftpPassivePort(int code, const QByteArray& text);
// The size a retrieval's opening answer gives, "... (N bytes)"; -1 when it gives none.
qint64 ftpAnnouncedBytes(const QByteArray& text);
