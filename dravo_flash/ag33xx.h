// What the AG3335 and AG3352 downloads share: the options, the package's download list and the image
// selection, every check that can be made before the port opens, and the chip's boot ROM (handshake, word
// writes, baud change, download agent upload, jump). Their download agents speak two protocols (ag3335.cpp,
// ag3352.cpp); each chip describes itself in a `chip` and runs the one flow of run_download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ag33xx {

constexpr int kBromBaud = 115200;
constexpr std::uint32_t kFlashBase = 0x08000000;
constexpr std::size_t kMostImages = 12;           // list entries and -f names
constexpr std::size_t kLongestSelectedName = 63;  // a longer -f name is cut
constexpr int kDefaultDownloadBaud = 115200;
constexpr std::uint32_t kDefaultFormatLength = 0x3E0000;

// One image of the download list.
struct list_entry {
  std::string file;  // a plain file name in the list's directory
  std::uint32_t begin_address = 0;
};

// What the command line says.
struct download_options {
  std::string port;       // rewritten into a device path
  std::string directory;  // -d, the package folder
  std::string da_file;    // -s
  std::string list_name = "flash_download.cfg";  // -g
  int baud = 0;           // -b
  int download_baud = kDefaultDownloadBaud;  // -l (AG3335)
  std::uint32_t format_length = kDefaultFormatLength;  // after -m (AG3335)
  bool erase_type = false;  // -t (AG3335)
  bool images_chosen = false;  // -f given
  std::vector<std::string> images;  // -f names
};

struct word_write {
  std::uint32_t address;
  std::uint16_t value;
};

// Everything in which the two chips' downloads differ.
struct chip {
  const char* routine;   // names the routine in its error lines
  const char* options;
  std::vector<const char*> parameter_errors;  // lines printed when a needed option is missing
  // BROM answer time-outs: the echo of the command byte of a word write or the jump, and every other answer.
  int command_echo_ms;
  int answer_ms;
  std::uint32_t da_address;
  std::vector<word_write> watchdog;
  bool jump_answer_c0;  // the DA's first byte follows the jump's answer
  // The format length after a -m value; null when -m is ignored.
  std::uint32_t (*model_format_length)(const std::string& model, std::uint32_t current);
  // The DA length to announce, or -1 after an error line (a rate the chip's DA files do not cover).
  long (*announced_da_length)(const download_options& options);
  int (*brom_baud)(const download_options& options);
  // The DA upload, with the rate change before it where the chip has one: 0, or -1 after its error line.
  int (*load_agent)(int port, const chip& self, const download_options& options, std::uint32_t da_length);
  const char* sync_line;
  const char* send_line;  // null when nothing is printed before the images
  // The download agent's steps: 0, or negative.
  int (*sync_with_Da)(int port, const download_options& options);
  int (*format_module_flash)(int port, const download_options& options);
  int (*send_fw_file)(int port, const download_options& options);
};

// Reads a download list: "rom:" starts an entry, "file:" names its image, "begin_address:" gives its address
// (hexadecimal, an optional 0x). Values are taken without surrounding blanks. False for a list that cannot be
// what a package holds: more than 12 entries, keys before the first "rom:", a file that is not a plain name
// in the list's folder, an address that is not a 32-bit hexadecimal number.
bool parse_download_list(const std::string& text, std::vector<list_entry>& entries);

// The list file in `directory` for the -g name: the entry of exactly that name, else the first in name order
// that begins with it; empty when there is none. False when the folder cannot be listed.
bool find_list_file(const std::string& directory, const std::string& name, std::string& found);

// Reads the list of the options' package: 0, or -1 after its error line. `announce`: print which file is used.
int auto_find_upgrade_file(const download_options& options, bool announce, std::vector<list_entry>& entries);

// The images to write, in list order: every entry without -f, else those that -f names.
std::vector<list_entry> select_images(const download_options& options, const std::vector<list_entry>& entries);
// Reads the list again (announced) and writes the selected images with the chip's `send_image`: 0, or -1
// at the first failure.
int send_images(int port, const download_options& options,
                int (*send_image)(int port, const download_options& options, const list_entry& image));

// The package folder with a closing "/".
std::string image_directory(const download_options& options);

// The -f text split at "," (at most 12 names of at most 63 characters), each announced.
std::vector<std::string> parse_upgrade_list(const char* text);

// The device path of a -p value, or false for a form the chips' routines do not know.
bool rewrite_port(const std::string& value, std::string& device);

// The DA checksum: the exclusive-or of 16-bit little-endian words, an odd last byte in the low half.
std::uint16_t DA_compute_checksum(const std::uint8_t* bytes, std::size_t size);
// The 32-bit sum of the bytes.
std::uint32_t CRC_compute_simple_checksum(const std::uint8_t* bytes, std::size_t size);

void pause_ms(int ms);
// Writes every byte: false when the port took fewer.
bool write_all(int port, const std::uint8_t* bytes, std::size_t size);
// Reads an answer of up to `size` bytes; its time-out counts from when the request has crossed the line. The
// number of bytes read.
int read_answer(int port, std::uint8_t* answer, std::size_t size, int timeout_ms);
// Reads `size` bytes within `timeout_ms`: true when exactly `expected` came.
bool read_expected(int port, const std::uint8_t* expected, std::size_t size, int timeout_ms);

// Opens an image and measures it: the file at its start, or null after its error line.
std::FILE* open_image(const std::string& path, long& size);
// Reads the next `size` bytes of an image: false after the line that tells the file ended early.
bool read_image(std::FILE* file, std::uint8_t* buffer, std::size_t size, const std::string& path);
// True when the image exists; else false after the "non-existent" line.
bool image_exists(const std::string& path);

// The boot ROM's steps: 0, or negative.
int handshake(int port);
int disable_module_WDT(int port, const chip& chip);
int modify_baud_rate(int port, const chip& chip, int rate);
// Announces `da_length` bytes and sends the whole DA file; -3 when the checksum answer is short.
int send_Da_file(int port, const chip& chip, const download_options& options, std::uint32_t da_length);
int jump_to_Da(int port, const chip& chip);

// The whole download: options, checks, boot ROM, download agent. 0, or -1.
int run_download(int argc, char** argv, const chip& chip);

}  // namespace ag33xx
