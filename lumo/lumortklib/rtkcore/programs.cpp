#include "rtkcore/programs.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rtkcore {
namespace {

constexpr mode_t kOutputMode = 0666;  // before the umask

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits a command line into words: blanks separate, double quotes group and are dropped.
std::vector<std::string> split_words(const char* cmd) {
  std::vector<std::string> words;
  const char* p = cmd;
  while (*p) {
    while (is_blank(*p)) ++p;
    if (!*p) break;
    std::string word;
    bool quoted = false;
    for (; *p && (quoted || !is_blank(*p)); ++p) {
      if (*p == '"') {
        quoted = !quoted;
      } else {
        word += *p;
      }
    }
    words.push_back(word);
  }
  return words;
}

// The last element's extension with its dot, "" when the last element has none.
std::string extension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot);
}

bool one_of(const std::string& text, std::initializer_list<const char*> choices) {
  for (const char* choice : choices) {
    if (text == choice) return true;
  }
  return false;
}

// Runs a program found on the PATH; -1 when it is not there.
int run_named(const char* name, const std::vector<std::string>& argv, const char* stdin_path,
              const char* stdout_path, const char* workdir) {
  const std::string program = find_program(name);
  return program.empty() ? -1 : run_program(program, argv, stdin_path, stdout_path, workdir);
}

}  // namespace

std::string find_program(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + name;
    struct stat info{};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

int run_program(const std::string& program, const std::vector<std::string>& argv, const char* stdin_path,
                const char* stdout_path, const char* workdir) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  int ok = 0;
  if (stdin_path) ok |= posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdin_path, O_RDONLY, 0);
  if (stdout_path) {
    ok |= posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path, O_WRONLY | O_CREAT | O_TRUNC,
                                           kOutputMode);
  }
  if (workdir) ok |= posix_spawn_file_actions_addchdir_np(&actions, workdir);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  if (ok == 0) ok = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (ok != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int execcmd(const char* cmd) {
  if (std::strlen(cmd) > kMaxCommandLine) return -1;
  const std::vector<std::string> words = split_words(cmd);
  if (words.empty()) return -1;
  return run_named(words[0].c_str(), words, nullptr, nullptr, nullptr);
}

int uncompress(const char* file, char* out, size_t size) {
  std::string name = file;
  if (name.size() > kMaxCommandLine || size == 0) return -1;
  std::string ext = extension(name);
  std::string unzipped;  // gzip's result, removed once a later step has used it
  if (one_of(ext, {".z", ".Z", ".gz", ".GZ", ".zip", ".ZIP"})) {
    const std::string target = name.substr(0, name.size() - ext.size());
    const std::string gzip = find_program("gzip");
    if (gzip.empty()) return -1;
    if (run_program(gzip, {"gzip", "-f", "-d", "-c", "--", name}, nullptr, target.c_str(), nullptr) != 0) {
      std::remove(target.c_str());
      return -1;
    }
    name = unzipped = target;
    ext = extension(name);
  }
  std::string target;
  int status = 0;
  if (ext == ".tar") {
    target = name.substr(0, name.size() - ext.size());
    const size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    // "./" keeps a name that begins with '-' from reading as an option and one with ':' as a remote archive.
    const std::string archive = "./" + name.substr(folder.size());
    status = run_named("tar", {"tar", "-x", "-f", archive}, nullptr, nullptr, folder.empty() ? nullptr : folder.c_str());
  } else if ((ext.size() > 3 && (ext[3] == 'd' || ext[3] == 'D')) || ext == ".crx" || ext == ".CRX") {
    target = name;
    target[name.size() - ext.size() + 3] = ext[3] == 'D' ? 'O' : 'o';
    const std::string crx2rnx = find_program("crx2rnx");
    status = crx2rnx.empty() ? -1 : run_program(crx2rnx, {"crx2rnx"}, name.c_str(), target.c_str(), nullptr);
    if (status != 0 && !crx2rnx.empty()) std::remove(target.c_str());
  } else {
    if (unzipped.empty()) return 0;
    target = unzipped;
    unzipped.clear();
  }
  if (!unzipped.empty()) std::remove(unzipped.c_str());
  if (status != 0) return -1;
  std::snprintf(out, size, "%s", target.c_str());
  return 1;
}

}  // namespace rtkcore
