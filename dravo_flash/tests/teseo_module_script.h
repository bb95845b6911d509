// How a simulated Teseo module answers the pieces of an image, gives its CRC verdict and starts its new firmware,
// and a seeded generator of such modules: answers that vary from piece to piece in length (1 to 12 bytes), come
// in one to three parts with pauses of up to a second, a good or bad verdict in a write of its own after a check
// of up to the chip's time-out or riding with the last part, and what the module says after it. The same
// description drives the module on the stand-in terminal and the device simulator on a pseudo-terminal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace flash_test {

// One write of the module: `delay_ms` after it has the whole piece (the first part) or after the part before.
struct answer_part {
  int delay_ms;
  std::vector<std::uint8_t> bytes;
};

struct teseo_chip {
  const char* chip;        // the simulator's name
  const char* model;       // -m
  std::size_t piece_size;
  int piece_ms;            // the time-out for an answer's first byte
  int crc_ms;              // how long the module may take to check the image
};

const teseo_chip kTeseoChips[] = {
    {"sta8089", "HX14TDRAA", 16384, 3000, 30000},
    {"sta8100", "HX8TAI", 16384, 100000, 60000},
    {"sta9100", "HX8TAB", 5120, 3500, 30000},
};

constexpr std::uint8_t kPieceAck = 0xCC;  // what begins every answer
constexpr std::uint8_t kGoodVerdict = 0xCC;
constexpr std::uint8_t kBadVerdict = 0x33;
// What a module's new firmware says once it runs.
inline const std::vector<std::uint8_t> kNewFirmwareOutput = {'$', 'G', 'P', 'T', 'X', 'T', '\r', '\n'};
// How it may begin: a line end, its UART coming out of reset, NMEA at another baud rate, a binary frame, a
// banner, a sentence.
inline const std::vector<std::vector<std::uint8_t>> kNewFirmwareStarts = {
    {0x0D, 0x0A},
    {0x00},
    {0xFF},
    {0x80, 0xF8, 0x80, 0x78, 0xF8},
    {0xD3, 0x00, 0x13, 0x3E, 0xD0},
    {0xB5, 0x62, 0x01, 0x07},
    {'G', 'N', 'S', 'S', ' ', 'f', 'i', 'r', 'm', 'w', 'a', 'r', 'e', ' ', '1', '.', '0', '\r', '\n'},
    kNewFirmwareOutput,
};
// What it says next: longer than any answer the generator draws.
inline const std::vector<std::uint8_t> kNewFirmwareSentence = {'$', 'G', 'P', 'G', 'S', 'A', ',', 'A', ',', '1', ',',
                                                               ',', ',', ',', ',', '*', '3', '0', '\r', '\n'};

// Driver queues on a paced line: a small one, a UART's, and one that takes any piece whole (a pseudo-terminal's).
constexpr std::size_t kSmallDriverQueue = 256;
constexpr std::size_t kDriverQueues[] = {kSmallDriverQueue, 4096, 65536};

struct module_script {
  const teseo_chip* chip = &kTeseoChips[0];
  bool paced = true;
  // What the writer's driver holds on a paced line of the stand-in terminal: a writer that finds it full waits.
  std::size_t driver_queue = kSmallDriverQueue;
  std::size_t image_size = 0;
  std::vector<std::vector<answer_part>> answers;  // one per piece
  std::uint8_t verdict = kGoodVerdict;
  bool verdict_with_last = false;                 // in the last part's write
  int verdict_delay_ms = 0;                       // else this long after the last part
  std::vector<answer_part> after_verdict;         // what the module says next (its new firmware's output, say)

  std::size_t pieces() const { return (image_size + chip->piece_size - 1) / chip->piece_size; }

  // Answers as an ordinary module gives them: every answer alike (one byte for an image of one piece, which leaves
  // no earlier answer to learn it from), every part well within half a second of the one before, and each first
  // part soon after the module has its piece.
  bool ordinary_answers() const {
    constexpr int kOrdinaryPauseMs = 300;
    constexpr int kOrdinaryTurnaroundMs = 100;
    if (answers.size() == 1 && whole(answers.front()).size() > 1) return false;
    for (const auto& answer : answers) {
      if (whole(answer) != whole(answers.front()) || answer.front().delay_ms > kOrdinaryTurnaroundMs) return false;
      for (std::size_t part = 1; part < answer.size(); ++part) {
        if (answer[part].delay_ms > kOrdinaryPauseMs) return false;
      }
    }
    return true;
  }

  // What any flasher must make of a module with ordinary answers: SUCCESS when its verdict is CC within the chip's
  // CRC time-out, whatever it says next; FAIL for a bad verdict or one after the time-out. Nothing for other
  // modules, or for a verdict within kCheckMarginMs of the time-out.
  static constexpr int kCheckMarginMs = 10;
  std::optional<bool> must_succeed() const {
    if (!ordinary_answers()) return std::nullopt;
    const int check_ms = verdict_with_last ? 0 : verdict_delay_ms;
    if (check_ms + kCheckMarginMs <= chip->crc_ms) return verdict == kGoodVerdict;
    if (check_ms >= chip->crc_ms + kCheckMarginMs) return false;
    return std::nullopt;
  }

  // The byte a flasher takes for the verdict: the first after the last answer, taken as long as the first one (one
  // byte for an image of one piece). It is the module's verdict unless the last answer is longer or shorter.
  std::optional<std::uint8_t> byte_taken_for_verdict() const {
    std::vector<std::uint8_t> said = whole(answers.back());
    said.push_back(verdict);
    for (const answer_part& part : after_verdict) said.insert(said.end(), part.bytes.begin(), part.bytes.end());
    if (said.size() <= answer_length()) return std::nullopt;
    return said[answer_length()];
  }

  // A last answer longer than the first: its byte past the first one's length cannot be told from a verdict.
  bool last_answer_longer() const { return whole(answers.back()).size() > answer_length(); }

  // Whether a flasher can see each answer where the module put it: every answer but the last as long as the first,
  // every rest within `settle_ms` of the part before it. Else bytes of one answer may come once the next piece is
  // on its way (on a line faster than its rate, or once the piece has crossed a paced one), and then they cannot
  // be told from that piece's answer: the answers after them are taken out of place.
  bool answers_in_place(int settle_ms) const {
    for (std::size_t piece = 0; piece < answers.size(); ++piece) {
      if (piece + 1 < answers.size() && whole(answers[piece]).size() != answer_length()) return false;
      for (std::size_t part = 1; part < answers[piece].size(); ++part) {
        if (answers[piece][part].delay_ms > settle_ms) return false;
      }
    }
    return true;
  }

  // How much later than the script says the module may send a part of an answer before the flasher's bounds on the
  // answers are met: the settling after the part before, less the longest pause of a part meant to come within it
  // (all of it where none does).
  int room_ms(int settle_ms) const {
    int longest_pause_ms = 0;
    for (const auto& answer : answers) {
      for (std::size_t part = 1; part < answer.size(); ++part) {
        if (answer[part].delay_ms <= settle_ms) longest_pause_ms = std::max(longest_pause_ms, answer[part].delay_ms);
      }
    }
    return settle_ms - longest_pause_ms;
  }

  std::size_t answer_length() const { return answers.size() == 1 ? 1 : whole(answers.front()).size(); }

  static std::vector<std::uint8_t> whole(const std::vector<answer_part>& answer) {
    std::vector<std::uint8_t> bytes;
    for (const answer_part& part : answer) bytes.insert(bytes.end(), part.bytes.begin(), part.bytes.end());
    return bytes;
  }

  // The simulator's --answer-script.
  std::string json() const {
    std::ostringstream out;
    out << "{\"answers\": [";
    for (std::size_t piece = 0; piece < answers.size(); ++piece) {
      out << (piece ? ", [" : "[");
      for (std::size_t part = 0; part < answers[piece].size(); ++part) {
        out << (part ? ", [" : "[") << answers[piece][part].delay_ms << ", \"" << hex(answers[piece][part].bytes)
            << "\"]";
      }
      out << "]";
    }
    out << "], \"verdict\": \"" << hex({verdict}) << "\", \"verdict_with_last\": "
        << (verdict_with_last ? "true" : "false") << ", \"verdict_delay\": " << verdict_delay_ms
        << ", \"after_verdict\": [";
    for (std::size_t part = 0; part < after_verdict.size(); ++part) {
      out << (part ? ", [" : "[") << after_verdict[part].delay_ms << ", \"" << hex(after_verdict[part].bytes) << "\"]";
    }
    out << "]}";
    return out.str();
  }

  static std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (const std::uint8_t byte : bytes) {
      std::snprintf(pair, sizeof pair, "%02x", byte);
      text += pair;
    }
    return text;
  }

  friend std::ostream& operator<<(std::ostream& out, const module_script& script) {
    out << script.chip->chip;
    if (script.paced) {
      out << ", paced (driver queue " << script.driver_queue << ")";
    } else {
      out << ", unpaced";
    }
    out << ", " << script.image_size << " bytes:";
    for (const auto& answer : script.answers) {
      out << " [";
      for (const answer_part& part : answer) out << " +" << part.delay_ms << " ms " << hex(part.bytes);
      out << " ]";
    }
    out << " verdict " << hex({script.verdict});
    if (script.verdict_with_last) {
      out << " with the last part";
    } else {
      out << " +" << script.verdict_delay_ms << " ms";
    }
    for (const answer_part& part : script.after_verdict) out << ", then +" << part.delay_ms << " ms " << hex(part.bytes);
    return out;
  }
};

constexpr int kLongestGeneratedAnswer = 12;

// What the generator draws.
struct module_range {
  std::size_t most_pieces;
  // How many of the modules (per cent) answer as an ordinary one does; of the others, more are calm or alike by
  // chance, so that many are ones a flasher must take.
  int ordinary_percent;
  // The longest CRC check; one that reaches the chip's time-out also draws checks close to it on both sides, and
  // checks up to a second past it.
  int longest_check_ms;
  // Whether every module speaks after its verdict (else half of them do), at such length that none whose last
  // answer is shorter than the others leaves the flasher waiting out the check's time-out.
  bool always_speaks;
};

// A module drawn from `seed`.
inline module_script generated_module(std::uint64_t seed, const module_range& range) {
  constexpr int kMostParts = 3;
  constexpr int kLongestPauseMs = 1000;
  constexpr int kShortPauseMs = 300;
  constexpr int kShortTurnaroundMs = 100;
  constexpr int kLongestTurnaroundMs = 200;
  constexpr int kPastTimeOutMs = 1000;
  constexpr int kCheckEdgeMs = 200;
  constexpr int kLongestFirmwareStartMs = 1000;
  constexpr int kPercent = 100;
  const std::uint8_t kAnswerBytes[] = {kPieceAck, kPieceAck, kPieceAck, 0x0D, 0x0A, 0x33};
  std::mt19937_64 random(seed);
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto chance = [&] { return between(0, 1) == 1; };
  const auto one_in = [&](int count) { return between(1, count) == 1; };
  const bool ordinary = between(1, kPercent) <= range.ordinary_percent;
  const bool calm = ordinary || chance();
  const auto pause = [&] { return between(0, calm ? kShortPauseMs : kLongestPauseMs); };
  const auto turnaround = [&] { return between(0, calm ? kShortTurnaroundMs : kLongestTurnaroundMs); };

  module_script script;
  script.chip = &kTeseoChips[static_cast<std::size_t>(between(0, std::size(kTeseoChips) - 1))];
  script.paced = chance();
  script.driver_queue = kDriverQueues[static_cast<std::size_t>(between(0, std::size(kDriverQueues) - 1))];
  const auto pieces = static_cast<std::size_t>(between(1, static_cast<int>(range.most_pieces)));
  const std::size_t piece = script.chip->piece_size;
  script.image_size = (pieces - 1) * piece + static_cast<std::size_t>(between(1, static_cast<int>(piece)));
  const bool alike = ordinary || chance();
  std::vector<std::uint8_t> bytes;
  for (std::size_t index = 0; index < pieces; ++index) {
    if (index == 0 || !alike) {
      bytes.assign(1, kPieceAck);
      const int length = between(1, kLongestGeneratedAnswer);
      while (static_cast<int>(bytes.size()) < length) bytes.push_back(kAnswerBytes[between(0, std::size(kAnswerBytes) - 1)]);
    }
    const int parts = std::min(between(1, kMostParts), static_cast<int>(bytes.size()));
    std::vector<std::size_t> cuts = {0, bytes.size()};
    while (static_cast<int>(cuts.size()) < parts + 1) {
      const auto cut = static_cast<std::size_t>(between(1, static_cast<int>(bytes.size()) - 1));
      if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<answer_part> answer;
    for (std::size_t part = 0; part + 1 < cuts.size(); ++part) {
      answer.push_back({part == 0 ? turnaround() : pause(),
                        {bytes.begin() + static_cast<long>(cuts[part]), bytes.begin() + static_cast<long>(cuts[part + 1])}});
    }
    script.answers.push_back(answer);
  }
  script.verdict = one_in(3) ? kBadVerdict : kGoodVerdict;
  script.verdict_with_last = one_in(4);
  if (!script.verdict_with_last) {
    const int time_out_ms = script.chip->crc_ms;
    const int longest_ms = std::min(range.longest_check_ms, time_out_ms + kPastTimeOutMs);
    const bool to_time_out = longest_ms >= time_out_ms;
    switch (between(0, 2)) {
      case 0:
        script.verdict_delay_ms = pause();
        break;
      case 1:
        script.verdict_delay_ms = between(0, longest_ms);
        break;
      default:
        script.verdict_delay_ms = to_time_out ? time_out_ms + between(-kCheckEdgeMs, kCheckEdgeMs)
                                              : longest_ms - between(0, kCheckEdgeMs);
    }
  }
  if (range.always_speaks || chance()) {
    const auto& start = kNewFirmwareStarts[static_cast<std::size_t>(between(0, std::size(kNewFirmwareStarts) - 1))];
    script.after_verdict = {{chance() ? 0 : between(0, kLongestFirmwareStartMs), start},
                            {between(0, kLongestFirmwareStartMs), kNewFirmwareSentence}};
  }
  return script;
}

// The seeds of a run's generated modules: `count` from a fresh base, printed so that a failing module can be
// drawn again; with TESEO_MODULE_SEED set, that seed alone.
inline std::vector<std::uint64_t> module_seeds(std::size_t count) {
  if (const char* chosen = std::getenv("TESEO_MODULE_SEED")) return {std::strtoull(chosen, nullptr, 10)};
  const std::uint64_t base = std::random_device{}() | static_cast<std::uint64_t>(std::random_device{}()) << 32;
  std::printf("Generated Teseo modules from seed %llu on (TESEO_MODULE_SEED=<seed> runs one again)\n",
              static_cast<unsigned long long>(base));
  std::vector<std::uint64_t> seeds;
  for (std::size_t index = 0; index < count; ++index) seeds.push_back(base + index);
  return seeds;
}

}  // namespace flash_test
