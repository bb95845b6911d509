// What the Teseo modules' routines share. STA8089 and STA8100 modules take their image through the chip's
// flasher: an optional NMEA command that sends the running firmware into its upgrade mode, a sync handshake,
// 20 bytes of image options, the image in 16 KiB chunks each acknowledged with 0xCC, and a CRC check. The two
// chips differ only in counts and time-outs (`flasher_chip`). The STA9100 shares the option reading, the
// image measurement, the acknowledgement reading and the image's sending and CRC check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "routine_options.h"

namespace teseo {

constexpr std::uint8_t kAck = 0xCC;
constexpr std::size_t kOptionsSize = 20;
constexpr std::size_t kChunkSize = 16384;
constexpr int kFlasherBaud = 115200;

// -t of the flasher routines.
constexpr int kModeNone = -1;
constexpr int kModeRecovery = 0;
constexpr int kModeNormal = 1;
constexpr int kModeBoot = 4;

// Results of the STA8089 and STA8100 entries besides 0 and -1.
constexpr int kParametersMissing = 258;
constexpr int kFileUnreadable = 259;
constexpr int kPortUnopened = 260;

// The routine's options as parsed; `refused` when an option ended the parse with -1 (its line printed).
struct teseo_options : flasher_settings {
  std::string model;
  int mode = kModeNone;
  int area = 0;  // STA8100: 1 gnss ... 5 slave_boot
  bool refused = false;
};

// What a routine accepts besides -m -p -f -b -v -D.
struct option_rules {
  const char* options;        // the option string
  const char* version_line;   // printed by -v before the process ends
  int version_exit;
  bool boot_mode;             // -t also takes "boot"
  bool areas;                 // -c takes a flash area
};

teseo_options parse_teseo_options(int argc, char** argv, const option_rules& rules);

// The image CRC: CRC-32 over the file's size as four bytes little-endian, then its content. False (after the
// line saying why) when the path is empty or the file cannot be read.
bool get_crc32_with_filesize(const char* path, std::uint32_t& crc, std::uint32_t& size);

// Reads one byte within `timeout_ms` (plus the time the bytes written so far still need on the line); 0 when
// it is 0xCC, else -1 after "ACK time out" (or the line that the module left it) or "ACK not expected".
int await_ack(int port, int timeout_ms);

// Drops the bytes that have come since the last read: none of them can answer a request not yet written.
void drop_waiting(int port);

// The lines of an answer that failed, then -1: nothing came within `timeout_ms` (or the module left the line), or
// another byte than 0xCC.
int ack_time_out(int port, int timeout_ms);
int ack_not_expected(std::uint8_t byte);

// Collects an NMEA sentence byte by byte into `sentence` (kSentenceCapacity bytes, NUL-terminated), keeping
// its state between calls: 1 with `length` when CR LF completes it, 0 while more is needed (or after a
// sentence broken off at its CR), -1 for a byte that cannot belong to one or a sentence of
// kSentenceLimit characters without an end.
constexpr char kSentenceStart = '$';
constexpr std::size_t kSentenceLimit = 200;
constexpr std::size_t kSentenceCapacity = kSentenceLimit + 3;
int Nv_NMEA_CMD_Composite(std::uint8_t byte, char* sentence, std::size_t& length);
void reset_nmea_collector();

// The 20 bytes of image options.
void fill_image_options(std::uint8_t* options, std::uint32_t size, std::uint32_t crc, std::uint32_t word_a,
                        std::uint32_t word_b);

// Where the flasher copies of the two chips differ.
struct flasher_chip {
  int command_attempts;
  bool flush_before_command;
  bool print_confirmation;
  int sync_pairs;             // sync word pairs per attempt
  int sync_read_ms;
  int sync_answer_ms;
  int options_pause_ms;
  int hello_attempts;         // 0x4A sent without an answer before the step fails
  int erase_ms;
  int chunk_ms;
  int crc_ms;                 // the module's check of the image it took
  const char* sync_failed_line;  // null: none of its own
  const char* success_line;      // null: none
};

// The flasher sequence on an open port: the NMEA command in normal mode, 115200 baud, sync, options, image.
// `mode` may turn from normal to recovery when the module shows no NMEA. 0 or -1 after its line.
int run_flasher(int port, const flasher_chip& chip, int& mode, const char* firmware, std::uint32_t word_a,
                std::uint32_t word_b);

// The firmware file's check before the port opens: 0 when it can be read and holds bytes; else, after its
// line, `unreadable` (the STA9100 line without the system's reason when `short_line`) or -1 for an empty file.
int firmware_refusal(const std::string& path, int unreadable, bool short_line);

// Sends the first `size` bytes of the firmware file in pieces, each answered within `piece_ms` (see
// piece_answers), with progress and rate lines, then awaits the module's CRC verdict within `crc_ms`: 0 or -1
// after its line.
int send_image(int port, const char* firmware, std::uint32_t size, std::size_t piece_size, int piece_ms, int crc_ms);

// The progress and rate lines after each piece a module took.
void piece_progress(std::uint32_t sent, std::uint32_t total);

}  // namespace teseo
