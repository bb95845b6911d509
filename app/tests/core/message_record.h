// Records the Qt messages (debug to fatal) written while it lives; the program sends them to its program log.
#pragma once

#include <QStringList>
#include <QtGlobal>

class MessageRecord {
 public:
  MessageRecord() {
    lines().clear();
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
  }
  ~MessageRecord() { qInstallMessageHandler(previous); }
  MessageRecord(const MessageRecord&) = delete;
  MessageRecord& operator=(const MessageRecord&) = delete;

  static QStringList& lines() {
    static QStringList recorded;
    return recorded;
  }
  bool has(const QString& start) const {
    for (const QString& line : lines()) {
      if (line.startsWith(start)) return true;
    }
    return false;
  }

 private:
  QtMessageHandler previous;
};
