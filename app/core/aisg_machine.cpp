#include "aisg_machine.h"

#include "crc_params.h"

namespace dv {

namespace {

constexpr char kFlag = '~';
constexpr char kEscape = '}';
constexpr char kEscapedFlag = '^';    // '}' '^' stands for '~'
constexpr char kEscapedEscape = ']';  // '}' ']' stands for '}'
constexpr std::size_t kFcsSize = 2;

constexpr char kTooLong[] = "DV_EOM: AISG message to big!";
constexpr char kTooShort[] = "DV_EOM: AISG message to TINY!";
constexpr char kCrcError[] = "DV_GCRC: crc error  !";

// Decoded frame positions of the XID fields.
constexpr std::size_t kAddressByte = 1;
constexpr std::size_t kControlByte = 2;
constexpr std::size_t kFormatByte = 3;
constexpr std::size_t kGroupIdByte = 4;
constexpr std::size_t kGroupLengthByte = 5;
constexpr std::size_t kFirstParameterByte = 6;
constexpr uint8_t kXidMask = 0xEF;  // the control byte without its poll/final bit
constexpr uint8_t kXidControl = 0xAF;
constexpr uint8_t kPollFinalBit = 0x10;
constexpr uint8_t kParameterStart = 1;

}  // namespace

aisg_machine::aisg_machine(ErrorCallback onError, FrameCallback onFrame)
    : on_error(std::move(onError)), on_frame(std::move(onFrame)) {
  current.raw.reserve(kMaxFrameChars + 1);
  current.frame.reserve(kMaxFrameChars);
}

void aisg_machine::reset() {
  state = kWaitFlag;
  received_fcs = 0;
  computed_crc = 0;
  current.aisg_size = 0;
  current.raw.clear();
  current.frame.clear();
  current.msg_len = 0;
  current.first_char = true;
}

void aisg_machine::take(char c) {
  ++current.char_index;
  ++current.aisg_size;
  current.first_char = false;
  current.raw.push_back(c);
}

void aisg_machine::fail(aisg_error code, const char* message) {
  if (on_error) on_error(code, message, current.char_index);
}

void aisg_machine::input(const char* c) {
  if (state == kWaitFlag) {
    if (*c != kFlag) return;
    reset();
    take(*c);
    state = kInFrame;
    return;
  }
  take(*c);
  const std::size_t n = current.raw.size();
  if (n > kMaxFrameChars) {
    fail(aisg_too_long, kTooLong);
    state = kWaitFlag;
  } else if (*c != kFlag) {
    return;
  } else if (n < kMinFrameChars) {
    fail(aisg_too_short, kTooShort);
    state = kWaitFlag;
  } else {
    state = kComplete;
    complete();
  }
}

void aisg_machine::complete() {
  const std::string& raw = current.raw;
  std::vector<uint8_t>& frame = current.frame;
  frame.clear();
  frame.push_back(kFlag);
  const std::size_t end = raw.size() - 1;  // the closing flag
  for (std::size_t i = 1; i < end; ++i) {
    char c = raw[i];
    if (c == kEscape && i + 1 < end && (raw[i + 1] == kEscapedFlag || raw[i + 1] == kEscapedEscape)) {
      c = raw[++i] == kEscapedFlag ? kFlag : kEscape;
    }
    frame.push_back(static_cast<uint8_t>(c));
  }
  frame.push_back(kFlag);

  // At least six characters with four between the flags decode to at least two bytes: the check sequence.
  const std::size_t fcs = frame.size() - 1 - kFcsSize;
  received_fcs = static_cast<uint16_t>(frame[fcs] | frame[fcs + 1] << 8);
  computed_crc = static_cast<uint16_t>(kCrc16X25.compute(frame.data() + 1, static_cast<int>(fcs - 1)));
  if (computed_crc == received_fcs) {
    if (on_frame) on_frame(current);
    for (aisg_extract_base* observer : observers) observer->extract(current);
    state = kWaitFlag;
  } else {
    fail(aisg_crc_error, kCrcError);
    reset();
  }
}

aisg_extract::aisg_extract(MessageCallback onMessage, ErrorTextCallback onErrorText)
    : on_message(std::move(onMessage)), on_error_text(std::move(onErrorText)) {}

void aisg_extract::extract(const aisg_base& frame) {
  const std::vector<uint8_t>& bytes = frame.frame;
  // A frame can be as short as its flags and check sequence: nothing is read past its end.
  auto at = [&bytes](std::size_t i) -> uint8_t { return i < bytes.size() ? bytes[i] : 0; };
  if (bytes.size() <= kControlByte || (bytes[kControlByte] & kXidMask) != kXidControl) return;

  aisg_data message;
  message.frame = bytes;
  message.address = at(kAddressByte);
  message.msg_type = kXidMessage;
  message.poll_final = at(kControlByte) & kPollFinalBit;
  message.format_id = at(kFormatByte);
  message.group_id = at(kGroupIdByte);
  message.group_length = at(kGroupLengthByte);
  // The scan runs over the check sequence and closing flag too.
  for (std::size_t i = kFirstParameterByte; i < bytes.size();) {
    if (bytes[i] != kParameterStart) {
      ++i;
      continue;
    }
    if (i + 1 >= bytes.size()) break;
    const uint8_t length = bytes[i + 1];
    message.params.emplace_back(bytes[i], length);
    i += 2 + length;
  }
  if (on_message) on_message(&message);
}

}  // namespace dv
