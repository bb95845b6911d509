// Programs the flasher's tests start: the flasher itself (run to its end, bounded in time) and the device
// simulator (its lines collected while it runs).
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace flash_test {

// A started program with its standard output and standard error on pipes, or its standard output in a file
// (standard input is closed).
class child_process {
 public:
  explicit child_process(const std::vector<std::string>& arguments, const std::string& output_file = {}) {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output_file.empty()) {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Every signal at its default, as a window starts it, whatever the tests' own caller ignores (a script's
    // background job ignores Ctrl-C and Ctrl-\).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t every_signal;
    sigfillset(&every_signal);
    posix_spawnattr_setsigdefault(&attributes, &every_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~child_process() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      reap();
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Whether it has ended; it stays to be reaped.
  bool ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }

  // Reads both pipes until the program closes them or `timeout_ms` pass; false on time-out (the program
  // is then killed).
  bool collect(std::string& out, std::string& err, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd pipes[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = (out_ >= 0) + (err_ >= 0);
    while (open > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ::kill(pid_, SIGKILL);
        return false;
      }
      if (::poll(pipes, 2, static_cast<int>(left.count())) <= 0) continue;
      for (int index = 0; index < 2; ++index) {
        if (pipes[index].fd < 0 || pipes[index].revents == 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(pipes[index].fd, chunk, sizeof chunk);
        if (got > 0) {
          sinks[index]->append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          pipes[index].fd = -1;
          --open;
        }
      }
    }
    return true;
  }

  // Its exit status (-1 when a signal ended it).
  int reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    ending_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The signal that ended it once reaped; 0 when it ended by itself.
  int ending_signal() const { return ending_signal_; }

  int standard_output() const { return out_; }
  // Stops reading its standard output, as a reader that goes away does: its next write breaks the pipe.
  void close_standard_output() {
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }
  int standard_error() const { return err_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
  int ending_signal_ = 0;
};

struct run_result {
  std::string out;
  std::string err;
  int status = -1;
  bool finished = false;  // false: it hung and was killed
};

// Runs a program to its end, for at most `timeout_ms`. With `output_file` its standard output goes there
// (nobody has to read it while the program runs) and is read back at the end.
inline run_result run_program(const std::vector<std::string>& arguments, int timeout_ms,
                              const std::string& output_file = {}) {
  run_result result;
  child_process program(arguments, output_file);
  if (!program.started()) return result;
  result.finished = program.collect(result.out, result.err, timeout_ms);
  result.status = program.reap();
  if (!output_file.empty()) {
    std::ifstream written(output_file, std::ios::binary);
    result.out.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
  }
  return result;
}

// Splits text into lines (without their line ends).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace flash_test
