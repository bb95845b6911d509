#include "teseo_answers.h"

#include "nv_clock.h"
#include "nv_uart.h"
#include "teseo_flasher.h"

#include <algorithm>

namespace teseo {

namespace {

constexpr std::uint64_t kUsPerMs = 1000;
constexpr std::uint64_t kSettleUs = kAnswerSettleMs * kUsPerMs;
// A piece goes to the driver in slices, so that what arrives meanwhile is seen while it goes out; the last slice
// takes the rest (at most two slices' worth), so no write is small enough for a debug dump.
constexpr std::size_t kWriteSlice = 256;

// Takes what has arrived, without waiting.
std::vector<std::uint8_t> take_waiting(int port) {
  std::vector<std::uint8_t> taken(kLongestAnswer);
  const int got = serial_read_waiting(port, taken.data(), static_cast<int>(taken.size()));
  taken.resize(static_cast<std::size_t>(std::max(got, 0)));
  return taken;
}

}  // namespace

int piece_answers::write_piece(int port, const std::uint8_t* data, std::size_t size) {
  if (pieces_ == 0) {
    // Nothing has been answered yet (what waits is the rest of an erase's answer, say).
    drop_waiting(port);
  } else if (!shape_whole_ && settle_first_answer(port, size) != 0) {
    return -1;
  }
  for (std::size_t offset = 0; offset < size;) {
    if (place_early_bytes(port) != 0) return -1;
    const std::size_t left = size - offset;
    const std::size_t slice = left < 2 * kWriteSlice ? left : kWriteSlice;
    if (!shape_whole_ && pieces_ > 0) {
      // The first answer may still come in parts, and a part is told from a stray byte by when it came: a write
      // that waits for room in a driver queue (of a slice, it may be) sees nothing come, so a slice goes once the
      // line has carried the ones before. The piece's end goes once the answer has been quiet for kAnswerSettleMs:
      // a rest that came later, once the module could have the piece, could not be told from the piece's answer.
      const int taken = slice == left ? settle_first_answer(port, 0)
                                      : take_first_answer_parts(port, serial_crossed_us(port));
      if (taken != 0) return -1;
    }
    serial_write(port, data + offset, static_cast<int>(slice));
    offset += slice;
  }
  piece_crossed_us_ = serial_crossed_earliest_us(port);
  ++pieces_;
  return 0;
}

// Until the first answer has been quiet for kAnswerSettleMs by the time `bytes` more can have crossed the line
// (now, for none or on a line faster than its rate), takes its further parts: what the line carries meanwhile
// cannot be answered sooner. Before the second piece, and before that piece's end, which settles the answer.
int piece_answers::settle_first_answer(int port, std::size_t bytes) {
  const bool by_now = line_fast_ || bytes == 0;
  for (;;) {
    const std::uint64_t now = nv_clock::now_us();
    const std::uint64_t covered_us =
        by_now ? now : std::max(now, serial_crossed_earliest_us(port)) + serial_line_least_us(port, bytes);
    const std::uint64_t settled_us = first_answer_last_us_ + kSettleUs;
    if (covered_us >= settled_us || serial_line_gone(port)) break;
    if (take_first_answer_parts(port, now + (settled_us - covered_us)) != 0) return -1;
  }
  if (by_now) shape_whole_ = true;
  return 0;
}

// Until `until_us`, takes what comes as further parts of the first answer.
int piece_answers::take_first_answer_parts(int port, std::uint64_t until_us) {
  for (std::uint64_t now = nv_clock::now_us(); now < until_us && !serial_line_gone(port); now = nv_clock::now_us()) {
    if (!serial_await_input(port, until_us - now)) continue;
    const std::vector<std::uint8_t> part = take_waiting(port);
    if (extend_first_answer(part.data(), part.size(), nv_clock::now_us()) != 0) return -1;
  }
  return 0;
}

// Bytes that came before the piece was wholly handed over cannot answer it.
int piece_answers::place_early_bytes(int port) {
  const std::vector<std::uint8_t> early = take_waiting(port);
  if (early.empty()) return 0;
  if (pieces_ == 0) {
    drop_waiting(port);
    return 0;
  }
  if (!shape_whole_) return extend_first_answer(early.data(), early.size(), nv_clock::now_us());
  // The last answer went on beyond the shape: where it ends, and what answers this piece, is unknown.
  return ack_not_expected(early.front());
}

// Until the piece just written can have crossed a paced line, what comes belongs to the first answer or to
// nothing; a byte of the first piece's answer that comes so soon shows the line faster than its rate.
int piece_answers::place_before_crossing(int port) {
  for (std::uint64_t now = nv_clock::now_us(); now < piece_crossed_us_ && !serial_line_gone(port);
       now = nv_clock::now_us()) {
    if (!serial_await_input(port, piece_crossed_us_ - now)) continue;
    // Only what is seen before the piece can have crossed came that soon: a flasher the machine held up past
    // that moment cannot tell when its bytes came.
    if (nv_clock::now_us() >= piece_crossed_us_) break;
    if (pieces_ == 1) {
      line_fast_ = true;
      return 0;
    }
    const std::vector<std::uint8_t> early = take_waiting(port);
    if (early.empty()) continue;
    if (shape_whole_) return ack_not_expected(early.front());
    if (extend_first_answer(early.data(), early.size(), nv_clock::now_us()) != 0) return -1;
  }
  return 0;
}

int piece_answers::extend_first_answer(const std::uint8_t* bytes, std::size_t count, std::uint64_t at_us) {
  // After the answer fell quiet nothing can be its rest, and before this piece crossed nothing can answer it.
  if (at_us > first_answer_last_us_ + kSettleUs) return ack_not_expected(bytes[0]);
  shape_.insert(shape_.end(), bytes, bytes + count);
  // A module that does not fall quiet says something else than an answer.
  if (shape_.size() > kLongestAnswer) return ack_not_expected(shape_[kLongestAnswer]);
  first_answer_last_us_ = at_us;
  return 0;
}

int piece_answers::await_answer(int port, int timeout_ms, bool last) {
  if (!line_fast_ && place_before_crossing(port) != 0) return -1;
  // What comes from now on answers this piece: the first answer is whole.
  if (pieces_ > 1) shape_whole_ = true;
  const std::size_t first_read = pieces_ > 1 ? shape_.size() : last ? 1 : kLongestAnswer;
  std::vector<std::uint8_t> answer(first_read);
  const int got = serial_read(port, answer.data(), static_cast<int>(first_read), timeout_ms + serial_sending_ms(port));
  if (got <= 0) return ack_time_out(port, timeout_ms);
  if (answer[0] != kAck) return ack_not_expected(answer[0]);
  answer.resize(static_cast<std::size_t>(got));
  if (pieces_ > 1) return read_to_shape(port, answer);
  shape_ = answer;
  shape_whole_ = last;
  first_answer_last_us_ = nv_clock::now_us();
  return 0;
}

int piece_answers::read_to_shape(int port, std::vector<std::uint8_t>& answer) const {
  std::vector<std::uint8_t> part(shape_.size());
  while (answer.size() < shape_.size()) {
    const int got = serial_read(port, part.data(), static_cast<int>(shape_.size() - answer.size()), kAnswerSettleMs);
    // A shorter answer, or a rest later than an answer's parts come, could be anything.
    if (got <= 0) return ack_time_out(port, kAnswerSettleMs);
    answer.insert(answer.end(), part.begin(), part.begin() + got);
  }
  const auto differs = std::mismatch(answer.begin(), answer.end(), shape_.begin()).first;
  return differs == answer.end() ? 0 : ack_not_expected(*differs);
}

}  // namespace teseo
