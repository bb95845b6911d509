// The module's answers to the image's pieces, and its CRC verdict after the last, on every Teseo path. Every
// byte the module sends in that time is placed: each piece's answer, then exactly one verdict; a byte that no
// place can hold ends the transfer in failure, never in success.
//
// An answer is 0xCC, maybe followed by bytes of the module's own (CC CC, CC 0D 0A ...), which may come in parts (an
// adapter hands on what it has in packets of its own). The first answer is whole once the line has been quiet for
// kAnswerSettleMs: it is the shape of this module's answers, and every later answer must be that shape, each
// further part within kAnswerSettleMs of the one before. The verdict follows the last answer, within
// kAnswerSettleMs too; as a last answer longer than the shape cannot be told from the verdict, the verdict is the
// last byte before the line stays quiet for kQuietAfterVerdictMs, and every byte after the shape up to it must be
// 0xCC. What opens an NMEA sentence ends that quiet: it is the new firmware speaking after a good verdict. An image
// of one piece leaves no shape to learn: its answer is one byte.
//
// Two facts place a byte by when it came. A module answers a piece only once it has it whole, so a byte that came
// before the piece was wholly handed to the driver cannot answer it, on any line. And on a line paced at its baud
// rate no answer can come before its piece has crossed the line; such a byte, too, belongs to what came before
// or to nothing. A line faster than its rate (a module's own USB port) shows itself by answering the first piece
// before it could have crossed, and then only the first fact holds. On a paced line the first answer settles
// while the next piece crosses (a rest that comes meanwhile holds back the piece's end until it has), so a module
// that answers each piece with CC alone waits hardly longer than its line takes, but for the quiet after its
// verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace teseo {

constexpr int kAnswerSettleMs = 500;
// Beyond the longest pause the flasher allows within a module's answers (up to a second) and before its verdict.
constexpr int kQuietAfterVerdictMs = 1500;
constexpr std::size_t kLongestAnswer = 256;

class piece_answers {
 public:
  // Writes the next piece, placing what comes while it goes out: 0, or -1 after its line.
  int write_piece(int port, const std::uint8_t* data, std::size_t size);
  // The answer to the piece just written, its first byte within `timeout_ms`; `last` when no piece follows.
  // 0, or -1 after its line.
  int await_answer(int port, int timeout_ms, bool last);
  // After the last piece's answer: the verdict and the quiet after it. 0 when the module found the image good,
  // else -1 after its line.
  int await_verdict(int port);

 private:
  int settle_first_answer(int port, std::size_t bytes);
  int place_early_bytes(int port);
  int place_before_crossing(int port);
  int extend_first_answer(const std::uint8_t* bytes, std::size_t count, std::uint64_t at_us);
  int read_to_shape(int port, std::vector<std::uint8_t>& answer) const;

  std::size_t pieces_ = 0;                    // written so far
  std::vector<std::uint8_t> shape_;           // the first answer, as far as it has come
  bool shape_whole_ = false;
  bool line_fast_ = false;                    // the line carried a piece faster than its baud rate
  std::uint64_t first_answer_last_us_ = 0;    // when the first answer's latest byte came
  std::uint64_t piece_crossed_us_ = 0;        // when the piece just written can have crossed the line
};

}  // namespace teseo
