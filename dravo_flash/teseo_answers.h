// The module's answers to the image's pieces on every Teseo path, up to its CRC verdict after the last. Every
// byte the module sends in that time is placed: each piece's answer, then the verdict; a byte that no place can
// hold ends the transfer in failure, never in success.
//
// An answer is 0xCC, maybe followed by bytes of the module's own (CC CC, CC 0D 0A ...), which may come in parts (an
// adapter hands on what it has in packets of its own). The first answer is whole once the line has been quiet for
// kAnswerSettleMs: it is the shape of this module's answers, and every later answer must be that shape, each
// further part within kAnswerSettleMs of the one before. An image of one piece leaves no shape to learn: its
// answer is one byte. The verdict is the first byte after the last answer (send_image awaits it for as long as the
// module may check its image); once it is 0xCC the module has its image, and what follows is its new firmware's.
// Two modules out of the ordinary cannot be told from ordinary ones there, and the ordinary ones win: a last
// answer longer than the shape has its next byte taken for the verdict, and one shorter than the shape takes the
// verdict as its rest, so the flasher waits for a verdict that does not come.
//
// Two facts place a byte by when it came. A module answers a piece only once it has it whole, so a byte that came
// before the piece was wholly handed to the driver cannot answer it, on any line. And on a line paced at its baud
// rate no answer can come before its piece has crossed the line; such a byte, too, belongs to what came before
// or to nothing. A line faster than its rate (a module's own USB port) shows itself by answering the first piece
// before it could have crossed, and then only the first fact holds. On a paced line the first answer settles
// while the next piece goes out, at the line's pace so that every part is seen when it comes; the piece's end
// waits until the answer has been quiet for kAnswerSettleMs, so a module that answers each piece with CC alone
// waits hardly longer than its line takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace teseo {

constexpr int kAnswerSettleMs = 500;
constexpr std::size_t kLongestAnswer = 256;

class piece_answers {
 public:
  // Writes the next piece, placing what comes while it goes out: 0, or -1 after its line.
  int write_piece(int port, const std::uint8_t* data, std::size_t size);
  // The answer to the piece just written, its first byte within `timeout_ms`; `last` when no piece follows.
  // 0, or -1 after its line.
  int await_answer(int port, int timeout_ms, bool last);

 private:
  int settle_first_answer(int port, std::size_t bytes);
  int take_first_answer_parts(int port, std::uint64_t until_us);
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
