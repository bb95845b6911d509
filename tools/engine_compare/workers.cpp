#include "workers.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <vector>

namespace engine_compare {

namespace {

constexpr size_t kReadBytes = 4096;

struct Child {
  pid_t pid;
  int fd;  // the read end of its pipe
  int job;
  std::string text;
};

[[noreturn]] void run_child(int fd, int index, const std::function<std::string(int)>& job) {
  int status = EXIT_SUCCESS;
  try {
    const std::string line = job(index) + "\n";
    for (size_t done = 0; done < line.size();) {
      const ssize_t n = write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        status = EXIT_FAILURE;
        break;
      }
      done += static_cast<size_t>(n);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = EXIT_FAILURE;
  }
  // Straight out: the parent's objects (its temporary files among them) are the parent's to clean up.
  _exit(status);
}

Child start(int index, const std::function<std::string(int)>& job) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(ends[0]);
    run_child(ends[1], index, job);
  }
  close(ends[1]);
  return {pid, ends[0], index, {}};
}

struct Outcome {
  std::string line;
  bool failed;
};

// The child's line, or how it failed.
Outcome finish(const Child& child, const std::string& name) {
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return {name + " failed signal " + std::to_string(WTERMSIG(status)), true};
  if (WEXITSTATUS(status) != 0 || child.text.empty() || child.text.back() != '\n') {
    return {name + " failed exit " + std::to_string(WEXITSTATUS(status)), true};
  }
  return {child.text.substr(0, child.text.size() - 1), false};
}

}  // namespace

int run_in_workers(int jobs, int workers, const std::function<std::string(int)>& job,
                   const std::function<std::string(int)>& name, std::FILE* out) {
  std::vector<std::string> lines(static_cast<size_t>(jobs));
  std::vector<bool> done(static_cast<size_t>(jobs), false);
  std::vector<Child> running;
  int next = 0, printed = 0, failed = 0;
  while (printed < jobs) {
    while (static_cast<int>(running.size()) < workers && next < jobs) running.push_back(start(next++, job));
    std::vector<pollfd> fds;
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (size_t i = running.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      Child& c = running[i];
      char buffer[kReadBytes];
      const ssize_t n = read(c.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        c.text.append(buffer, static_cast<size_t>(n));
        continue;
      }
      close(c.fd);
      Outcome outcome = finish(c, name(c.job));
      failed += outcome.failed;
      lines[static_cast<size_t>(c.job)] = std::move(outcome.line);
      done[static_cast<size_t>(c.job)] = true;
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (; printed < jobs && done[static_cast<size_t>(printed)]; ++printed) {
      std::fprintf(out, "%s\n", lines[static_cast<size_t>(printed)].c_str());
      std::fflush(out);
    }
  }
  return failed;
}

}  // namespace engine_compare
