#include "line_joiner.h"

QByteArray LineJoiner::take(const QByteArray& chunk) {
  partial += chunk;
  const int end = partial.lastIndexOf('\n');
  if (end < 0) return partial.size() > kMaxKeptBytes ? flush() : QByteArray();
  const QByteArray lines = partial.left(end + 1);
  partial.remove(0, end + 1);
  return lines;
}

QByteArray LineJoiner::flush() {
  QByteArray rest;
  rest.swap(partial);
  return rest;
}
