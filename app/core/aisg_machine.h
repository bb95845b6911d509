// AISG-style HDLC framing: '~' delimited frames with '}' escapes and a CRC-16/X-25 frame check sequence, cut
// out of a character stream by `aisg_machine`; `aisg_extract` turns the XID frames among them into messages.
// Plain classes driven through callbacks, so they run without any event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dv {

// One frame as the machine fills it and passes it on.
struct aisg_base {
  uint64_t char_index = 0;         // characters taken into frames since the machine was built; never reset
  uint64_t aisg_size = 0;          // characters of the current frame, both '~' included
  std::string raw;                 // the characters as received, flags and escape sequences included
  std::vector<uint8_t> frame;      // '~', the unescaped characters between the flags, '~'
  uint16_t msg_len = 0;            // cleared at each frame start and not otherwise set
  bool first_char = false;         // set by reset, cleared by every character taken
};

// An XID message (its base part is cleared, except the frame bytes).
struct aisg_data : aisg_base {
  uint8_t address = 0;             // decoded byte 1
  uint8_t msg_type = 0;            // kXidMessage for the messages the extractor builds
  uint8_t poll_final = 0;          // decoded byte 2 AND 0x10
  uint8_t format_id = 0;           // decoded byte 3
  uint8_t group_id = 0;            // decoded byte 4
  uint8_t group_length = 0;        // decoded byte 5
  std::vector<std::pair<uint8_t, uint8_t>> params;  // (identifier, length); values are not kept
};

enum aisg_error { aisg_crc_error = 2, aisg_too_long = 3, aisg_too_short = 4 };

class aisg_extract_base {
 public:
  virtual ~aisg_extract_base() = default;
  virtual void extract(const aisg_base& frame) = 0;
};

class aisg_machine {
 public:
  using ErrorCallback = std::function<void(const aisg_error&, const std::string& message, uint64_t char_index)>;
  using FrameCallback = std::function<void(const aisg_base&)>;

  static constexpr std::size_t kMaxFrameChars = 512;  // flags and escapes counted
  static constexpr std::size_t kMinFrameChars = 6;

  aisg_machine(ErrorCallback onError, FrameCallback onFrame);
  virtual ~aisg_machine() = default;

  // Observers get every good frame after the frame callback, in the order they were added.
  void append(aisg_extract_base* observer) { observers.push_back(observer); }

  // Feeds one character.
  virtual void input(const char* c);
  // Clears the frame in progress; the character index stays.
  virtual void reset();

 private:
  enum State { kWaitFlag = 0, kInFrame = 1, kComplete = 2 };

  void take(char c);
  void complete();
  void fail(aisg_error code, const char* message);

  State state = kWaitFlag;
  uint16_t received_fcs = 0;
  uint16_t computed_crc = 0;
  aisg_base current;
  ErrorCallback on_error;
  FrameCallback on_frame;
  std::vector<aisg_extract_base*> observers;
};

class aisg_extract : public aisg_extract_base {
 public:
  using MessageCallback = std::function<void(aisg_data*)>;
  using ErrorTextCallback = std::function<void(const std::string&)>;

  static constexpr uint8_t kXidMessage = 8;

  aisg_extract(MessageCallback onMessage, ErrorTextCallback onErrorText);

  void extract(const aisg_base& frame) override;

 private:
  MessageCallback on_message;
  ErrorTextCallback on_error_text;  // kept for the owner's wiring; no extraction error is reported yet
};

}  // namespace dv
