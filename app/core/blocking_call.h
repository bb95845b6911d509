// A blocking queued call for receivers that take microseconds: the call is posted to the receiver's thread and
// the caller waits until it has run, as Qt::BlockingQueuedConnection does, but spins briefly before it sleeps;
// and the receiver's thread, having run a call, waits as briefly for the next one before it goes back to its
// event loop, where it would fall asleep and have to be woken. Under a stream of such calls neither thread is
// put to sleep and woken again for each call. A thread whose spin was in vain (its peer not running, as on a
// busy machine) waits without spinning for a while.
//
// The caller goes on once the call has run, or once the posted call has been dropped unrun: its receiver
// deleted, or the posted calls removed (as the parser centre's shutdown does), so a waiting caller never
// outlives the receiver's event loop. One caller's calls run in the order it made them. From the receiver's own
// thread the call runs at once instead of waiting on itself.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

namespace blocking_call {

// Met by the waiting caller and the posted call.
class Handshake {
 public:
  // The call has run, or will never run. Any thread; a second time does nothing.
  void finish();
  // Spins for a while, then sleeps until `finish`.
  void wait();

 private:
  std::atomic<bool> finished{false};
  std::mutex mutex;
  std::condition_variable woken;
};

// Caller side, before posting a call: a ticket that tells the receiver's thread whether a later call came.
quint64 announceCall();
// Receiver side, after running the call of `ticket`: spins until another call is announced, for a moment at most.
void awaitNextCall(quint64 ticket);

// Part of the posted call: finishes the handshake when the call has run, and when Qt deletes the call unrun.
class Release {
 public:
  explicit Release(std::shared_ptr<Handshake> handshake) : handshake(std::move(handshake)) {}
  Release(Release&&) noexcept = default;
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;
  Release& operator=(Release&&) = delete;
  ~Release() {
    if (handshake) handshake->finish();
  }
  void operator()() const { handshake->finish(); }

 private:
  std::shared_ptr<Handshake> handshake;
};

}  // namespace blocking_call

// Runs `call` on `receiver`'s thread and returns once it has run or been dropped unrun.
template <typename Call>
void callAndWait(QObject* receiver, Call call) {
  if (QThread::currentThread() == receiver->thread()) {
    call();
    return;
  }
  auto handshake = std::make_shared<blocking_call::Handshake>();
  QMetaObject::invokeMethod(
      receiver,
      [call = std::move(call), release = blocking_call::Release(handshake), ticket = blocking_call::announceCall()]() mutable {
        call();
        release();
        blocking_call::awaitNextCall(ticket);
      },
      Qt::QueuedConnection);
  handshake->wait();
}

// Connects `signal` to `slot` like a blocking queued connection, through `callAndWait`; the slot gets copies of
// the arguments. The receiver must outlive the sender's emissions (the parser centre stops first).
template <typename Sender, typename Receiver, typename... Args>
QMetaObject::Connection connectBlocking(const Sender* sender, void (Sender::*signal)(Args...), Receiver* receiver,
                                        void (Receiver::*slot)(Args...)) {
  return QObject::connect(
      sender, signal, receiver,
      [receiver, slot](const std::decay_t<Args>&... args) {
        callAndWait(receiver, [receiver, slot, values = std::make_tuple(args...)] {
          std::apply([receiver, slot](const auto&... value) { (receiver->*slot)(value...); }, values);
        });
      },
      Qt::DirectConnection);
}
