// External programs started directly with argument vectors: no shell ever sees a name or a word.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rtkcore {

inline constexpr size_t kMaxCommandLine = 1023;

// Full path of a program: a name with '/' as it is, else the first executable file of that name in the
// absolute folders of PATH (relative entries, and so the current folder, are never searched); "" when none.
std::string find_program(const std::string& name);

// Runs `program` (a path from find_program) with argv, standard input from stdin_path and standard output
// into stdout_path (created or emptied) when they are not null, in folder workdir when not null, and waits
// for it. Its exit status, or -1 when it cannot be started or does not exit normally.
int run_program(const std::string& program, const std::vector<std::string>& argv, const char* stdin_path,
                const char* stdout_path, const char* workdir);

// Runs a command line: blanks separate words, a double-quoted stretch is one word without the quotes; the
// first word names the program. Exit status, or -1 for an empty line, a line over kMaxCommandLine
// characters, a program that cannot be started or one that does not exit normally.
int execcmd(const char* cmd);

// Uncompresses by extension, from the name's last element: .z .Z .gz .GZ .zip .ZIP through gzip, then .tar
// through tar in the file's folder, or a compact RINEX name (.crx, .CRX, or a four-character extension
// ending in d or D) through crx2rnx. Writes the name of the result into out (size bytes). 1 when an
// uncompressed copy was written, 0 when the name asks for nothing, -1 on failure: a missing program, a
// program that fails (its partial output and the gzip step's result are deleted), or a name of
// kMaxCommandLine characters or more.
int uncompress(const char* file, char* out, size_t size);

}  // namespace rtkcore
