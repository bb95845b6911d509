// An FTP server's control connection over arbitrary bytes cut into arbitrary reads: the replies (and whether
// the server broke the form) are those of the bytes read in one piece, and the numbers taken out of them stay
// in range.
#include <cstdlib>
#include <limits>

#include "ftp_reply_lines.h"

namespace {

bool sameReplies(const QList<FtpReplyLine>& a, const QList<FtpReplyLine>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i) {
    if (a[i].code != b[i].code || a[i].text != b[i].text) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the reads.
  const int readSize = 1 + data[0] % 64;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  FtpReplyLines whole, pieces;
  QList<FtpReplyLine> wholeReplies, pieceReplies;
  const bool wholeFine = whole.take(bytes, &wholeReplies);
  bool piecesFine = true;
  for (int offset = 0; offset < bytes.size() && piecesFine; offset += readSize) {
    piecesFine = pieces.take(bytes.mid(offset, readSize), &pieceReplies);
  }
  if (wholeFine != piecesFine || !sameReplies(wholeReplies, pieceReplies)) std::abort();
  for (const FtpReplyLine& reply : wholeReplies) {
    if (reply.code < 0 || reply.code > 999 || reply.text.contains('\n')) std::abort();
    const int port = ftpPassivePort(reply.code, reply.text);
    if (port < 0 || port > std::numeric_limits<quint16>::max()) std::abort();
    if (ftpAnnouncedBytes(reply.text) < -1) std::abort();
  }
  return 0;
}
