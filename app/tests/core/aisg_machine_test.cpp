#include "aisg_machine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "aisg_frames.h"
#include "q_aisg.h"

namespace {

constexpr uint8_t kAddress = 0x03;
constexpr uint8_t kXid = 0xAF;
constexpr uint8_t kXidPollFinal = 0xBF;
constexpr uint8_t kUnnumberedInfo = 0x03;

struct Error {
  int code;
  std::string message;
  uint64_t index;
  bool operator==(const Error& o) const { return code == o.code && message == o.message && index == o.index; }
};

// A machine with an extractor behind it, recording everything they report.
struct Harness {
  std::vector<Error> errors;
  std::vector<dv::aisg_base> frames;
  std::vector<dv::aisg_data> messages;
  dv::aisg_extract extractor{[this](dv::aisg_data* m) { messages.push_back(*m); }, [](const std::string&) {}};
  dv::aisg_machine machine{
      [this](const dv::aisg_error& e, const std::string& text, uint64_t index) {
        errors.push_back({e, text, index});
      },
      [this](const dv::aisg_base& f) { frames.push_back(f); }};

  Harness() { machine.append(&extractor); }
  void feed(const std::string& text) {
    for (char c : text) machine.input(&c);
  }
};

const std::string kTiny = "DV_EOM: AISG message to TINY!";
const std::string kBig = "DV_EOM: AISG message to big!";
const std::string kCrc = "DV_GCRC: crc error  !";

TEST(AisgMachine, GoodFrameReachesCallbackAndExtractor) {
  Harness h;
  const std::string frame = aisgFrame({kAddress, kXid, 0x81, 0xF0, 4, 0x01, 0x02, 0xAA, 0xBB});
  h.feed("junk" + frame);
  ASSERT_EQ(h.frames.size(), 1u);
  EXPECT_TRUE(h.errors.empty());
  EXPECT_EQ(h.frames[0].raw, frame);
  EXPECT_EQ(h.frames[0].aisg_size, frame.size());
  EXPECT_EQ(h.frames[0].char_index, frame.size());  // skipped characters are not counted
  EXPECT_EQ(h.frames[0].msg_len, 0);
  EXPECT_FALSE(h.frames[0].first_char);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].msg_type, 8);
  EXPECT_EQ(h.messages[0].address, kAddress);
  EXPECT_EQ(h.messages[0].poll_final, 0);
  EXPECT_EQ(h.messages[0].format_id, 0x81);
  EXPECT_EQ(h.messages[0].group_id, 0xF0);
  EXPECT_EQ(h.messages[0].group_length, 4);
  EXPECT_TRUE(h.messages[0].raw.empty());
  EXPECT_EQ(h.messages[0].frame, h.frames[0].frame);
}

TEST(AisgMachine, EscapesDecodeWhileRawTextKeepsThem) {
  Harness h;
  const AisgBytes body = {kAddress, kUnnumberedInfo, '~', '}', 0x5E, 0x5D};
  const std::string frame = aisgFrame(body);
  h.feed(frame);
  ASSERT_EQ(h.frames.size(), 1u);
  EXPECT_NE(frame.find("}^}]"), std::string::npos);
  EXPECT_EQ(h.frames[0].raw, frame);
  AisgBytes decoded = {'~'};
  const AisgBytes sealed = withFcs(body);
  decoded.insert(decoded.end(), sealed.begin(), sealed.end());
  decoded.push_back('~');
  EXPECT_EQ(h.frames[0].frame, decoded);
  EXPECT_TRUE(h.messages.empty());  // not an XID frame
}

TEST(AisgMachine, ErrorsDropTheFrameAndWaitForANewFlag) {
  std::string bad = aisgFrame({kAddress, kXid, 0x81, 0xF0, 0});
  bad[3] ^= 0x01;  // one information byte changed
  const std::string good = aisgFrame({kAddress, kXid, 0x81, 0xF0, 0});
  struct Case {
    const char* legend;
    std::string stream;
    std::vector<Error> errors;
    size_t frames;
  };
  const Case cases[] = {
      {"two flags in a row", "~~" + good, {{dv::aisg_too_short, kTiny, 2}}, 1},
      // The flag closing a short frame does not open the next one: the 'x' is skipped.
      {"five characters", "~abc~x" + good, {{dv::aisg_too_short, kTiny, 5}}, 1},
      {"check sequence wrong", bad + good, {{dv::aisg_crc_error, kCrc, bad.size()}}, 1},
  };
  for (const Case& c : cases) {
    Harness h;
    h.feed(c.stream);
    EXPECT_EQ(h.errors, c.errors) << c.legend;
    EXPECT_EQ(h.frames.size(), c.frames) << c.legend;
    EXPECT_EQ(h.messages.size(), c.frames) << c.legend;
  }
}

TEST(AisgMachine, LengthLimitCountsFlagsAndEscapes) {
  // The longest frame: 512 characters with both flags.
  AisgBytes body = {kAddress, kUnnumberedInfo};
  std::string frame;
  for (uint8_t filler = 'A'; frame.size() != dv::aisg_machine::kMaxFrameChars; ++filler) {
    body.assign(dv::aisg_machine::kMaxFrameChars - 4, filler);
    body[0] = kAddress;
    body[1] = kUnnumberedInfo;
    frame = aisgFrame(body);  // the check sequence may need escapes: try another filler
  }
  Harness longest;
  longest.feed(frame);
  EXPECT_EQ(longest.frames.size(), 1u);
  EXPECT_TRUE(longest.errors.empty());

  Harness tooLong;
  std::string over = frame;
  over.insert(over.size() - 1, "A");
  tooLong.feed(over);
  EXPECT_TRUE(tooLong.frames.empty());
  ASSERT_EQ(tooLong.errors.size(), 1u);
  EXPECT_EQ(tooLong.errors[0], (Error{dv::aisg_too_long, kBig, dv::aisg_machine::kMaxFrameChars + 1}));
}

TEST(AisgExtract, PollFinalAndParameters) {
  // Parameters start at a byte of value 1; the scan skips over each parameter's value.
  const AisgBytes body = {kAddress, kXidPollFinal, 0x81, 0xF0, 9, 0x01, 0x02, 0x01, 0x01, 0x05, 0x01, 0x00, 0x07};
  Harness h;
  h.feed(aisgFrame(body));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].poll_final, 0x10);
  const AisgBytes sealed = withFcs(body);
  const AisgBytes fcs(sealed.end() - 2, sealed.end());
  std::vector<std::pair<uint8_t, uint8_t>> expected = {{1, 2}, {1, 0}};
  if (fcs[0] == 0x01) expected.emplace_back(1, fcs[1]);  // the scan runs over the check sequence too
  EXPECT_EQ(h.messages[0].params, expected);
}

TEST(AisgExtract, ShortFramesReadNothingPastTheirEnd) {
  // The extractor takes any frame its machine passes on; these are shorter than the XID fields.
  struct Case {
    AisgBytes frame;
    size_t messages;
    uint8_t groupId;
    std::vector<std::pair<uint8_t, uint8_t>> params;
  };
  const Case cases[] = {
      {{'~', kAddress}, 0, 0, {}},
      {{'~', kAddress, kXid, '~'}, 1, 0, {}},
      {{'~', kAddress, kXid, 0x81, 0xF0, 2, 0x01}, 1, 0xF0, {}},  // a parameter without its length byte
      {{'~', kAddress, kXid, 0x81, 0xF0, 2, 0x01, 0x09}, 1, 0xF0, {{1, 9}}},  // its value runs past the end
  };
  for (const Case& c : cases) {
    std::vector<dv::aisg_data> messages;
    dv::aisg_extract extractor([&messages](dv::aisg_data* m) { messages.push_back(*m); }, {});
    dv::aisg_base frame;
    frame.frame = c.frame;
    extractor.extract(frame);
    ASSERT_EQ(messages.size(), c.messages);
    if (c.messages == 0) continue;
    EXPECT_EQ(messages[0].address, kAddress);
    EXPECT_EQ(messages[0].group_id, c.groupId);
    EXPECT_EQ(messages[0].params, c.params);
  }
}

QStringList gLogged;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) { gLogged << text; }

TEST(QAisg, AnnouncesGoodFramesAndLogsMessages) {
  Q_AISG aisg;
  QSignalSpy frames(&aisg, &Q_AISG::parserSenteceChanged);
  const std::string first = aisgFrame({kAddress, kXid, 0x81, 0xF0, 0});
  const std::string second = aisgFrame({kAddress, kUnnumberedInfo, 'h', 'i'});
  gLogged.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureLog);
  for (char c : first + "~~" + second) aisg.input(c);
  qInstallMessageHandler(previous);
  aisg.reset();
  ASSERT_EQ(frames.count(), 2);
  EXPECT_EQ(frames[0][0].toByteArray(), QByteArray::fromStdString(first));
  EXPECT_EQ(frames[0][1].toULongLong(), first.size());
  EXPECT_EQ(frames[1][1].toULongLong(), first.size() + 2 + second.size());
  EXPECT_EQ(frames[1][2].toULongLong(), second.size());
  EXPECT_EQ(frames[1][3].value<ushort>(), 0);
  EXPECT_EQ(gLogged, QStringList{"extract_cb:"});
}

}  // namespace
