// How a simulated Teseo module answers the pieces of an image and gives its CRC verdict, and a seeded generator
// of such modules: answers that vary from piece to piece in length (1 to 12 bytes), come in one to three parts
// with pauses of up to a second, and a good or bad verdict in a write of its own or riding with the last part.
// The same description drives the module on the stand-in terminal and the device simulator on a pseudo-terminal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
};

const teseo_chip kTeseoChips[] = {
    {"sta8089", "HX14TDRAA", 16384, 3000},
    {"sta8100", "HX8TAI", 16384, 100000},
    {"sta9100", "HX8TAB", 5120, 3500},
};

constexpr std::uint8_t kPieceAck = 0xCC;  // what begins every answer
constexpr std::uint8_t kGoodVerdict = 0xCC;
constexpr std::uint8_t kBadVerdict = 0x33;
// What a module's new firmware says once it runs.
inline const std::vector<std::uint8_t> kNewFirmwareOutput = {'$', 'G', 'P', 'T', 'X', 'T', '\r', '\n'};

struct module_script {
  const teseo_chip* chip = &kTeseoChips[0];
  bool paced = true;
  std::size_t image_size = 0;
  std::vector<std::vector<answer_part>> answers;  // one per piece
  std::uint8_t verdict = kGoodVerdict;
  bool verdict_with_last = false;                 // in the last part's write
  int verdict_delay_ms = 0;                       // else this long after the last part
  std::vector<answer_part> after_verdict;         // what the module says next (its new firmware's output, say)

  std::size_t pieces() const { return (image_size + chip->piece_size - 1) / chip->piece_size; }

  // A module any flasher must take: every answer alike (one byte for an image of one piece, which leaves no
  // earlier answer to learn it from), every part, and the verdict, well within half a second of what comes
  // before, and each first part soon after the module has its piece.
  bool tame() const {
    constexpr int kTamePauseMs = 300;
    constexpr int kTameTurnaroundMs = 100;
    if (answers.size() == 1 && whole(answers.front()).size() > 1) return false;
    for (const auto& answer : answers) {
      if (whole(answer) != whole(answers.front()) || answer.front().delay_ms > kTameTurnaroundMs) return false;
      for (std::size_t part = 1; part < answer.size(); ++part) {
        if (answer[part].delay_ms > kTamePauseMs) return false;
      }
    }
    return verdict_with_last || verdict_delay_ms <= kTamePauseMs;
  }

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
    out << script.chip->chip << (script.paced ? ", paced" : ", unpaced") << ", " << script.image_size << " bytes:";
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

// A module drawn from `seed`, its image of one to `most_pieces` pieces.
inline module_script generated_module(std::uint64_t seed, std::size_t most_pieces) {
  constexpr int kMostParts = 3;
  constexpr int kLongestPauseMs = 1000;
  constexpr int kShortPauseMs = 300;
  constexpr int kShortTurnaroundMs = 100;
  constexpr int kLongestTurnaroundMs = 200;
  const std::uint8_t kAnswerBytes[] = {kPieceAck, kPieceAck, kPieceAck, 0x0D, 0x0A, 0x33};
  std::mt19937_64 random(seed);
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto chance = [&] { return between(0, 1) == 1; };
  // Half of the modules calm, so that many are ones a flasher must take.
  const bool calm = chance();
  const auto pause = [&] { return between(0, calm ? kShortPauseMs : kLongestPauseMs); };
  const auto turnaround = [&] { return between(0, calm ? kShortTurnaroundMs : kLongestTurnaroundMs); };

  module_script script;
  script.chip = &kTeseoChips[static_cast<std::size_t>(between(0, std::size(kTeseoChips) - 1))];
  script.paced = chance();
  const auto pieces = static_cast<std::size_t>(between(1, static_cast<int>(most_pieces)));
  const std::size_t piece = script.chip->piece_size;
  script.image_size = (pieces - 1) * piece + static_cast<std::size_t>(between(1, static_cast<int>(piece)));
  const bool alike = chance();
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
  script.verdict = chance() ? kGoodVerdict : kBadVerdict;
  script.verdict_with_last = chance();
  script.verdict_delay_ms = script.verdict_with_last ? 0 : pause();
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
