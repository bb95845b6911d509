// Modal windows block the test's thread in their own event loop: a ModalAnswer waits for the next modal
// window (of class `kind`, if given) from a timer, lets `answer` inspect and close it, and stops. A modal
// window that stays open too long (the answer left it open, or it is not the one awaited) fails the test and
// is closed, so the test fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "wait_bound.h"

class ModalAnswer {
 public:
  static constexpr int kPollMs = 10;
  static constexpr int kOpenLimitMs = dravo_test::kWaitMs;

  explicit ModalAnswer(std::function<void(QWidget*)> answer, const char* kind = nullptr)
      : answer(std::move(answer)), kind(kind) {
    QObject::connect(&poll, &QTimer::timeout, [this] { check(); });
    poll.start(kPollMs);
  }

  int answered = 0;

 private:
  void check() {
    if (answered > 0 && (answeredWindow.isNull() || !answeredWindow->isVisible())) {
      poll.stop();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (!blocked.isValid()) blocked.start();
    if (answered == 0 && (kind == nullptr || modal->inherits(kind))) {
      ++answered;
      answeredWindow = modal;
      answer(modal);
      return;
    }
    if (blocked.elapsed() < kOpenLimitMs) return;
    if (!gaveUp) ADD_FAILURE() << modal->metaObject()->className() << " still open after " << kOpenLimitMs << " ms";
    gaveUp = true;
    modal->close();
  }

  std::function<void(QWidget*)> answer;
  const char* kind;
  QPointer<QWidget> answeredWindow;
  QElapsedTimer blocked;
  bool gaveUp = false;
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
