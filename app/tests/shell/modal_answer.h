// Modal windows block the test's thread in their own event loop: a ModalAnswer waits for the next modal
// window from a timer, lets `answer` inspect and close it, and stops.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class ModalAnswer {
 public:
  static constexpr int kPollMs = 10;

  explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer(std::move(answer)) {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      poll.stop();
      ++answered;
      this->answer(modal);
    });
    poll.start(kPollMs);
  }

  int answered = 0;

 private:
  std::function<void(QWidget*)> answer;
  QTimer poll;
};

// Records the title and text of the next message box and closes it.
struct MessageBoxRecord {
  QString title;
  QString text;

  ModalAnswer answerNext() {
    return ModalAnswer([this](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        title = box->windowTitle();
        text = box->text();
      }
      modal->close();
    });
  }
};
