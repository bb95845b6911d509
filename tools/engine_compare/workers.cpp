#include "workers.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <vector>

namespace engine_compare {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadBytes = 4096;

struct Child {
  pid_t pid;
  int fd;  // the read end of its pipe
  int job;
  Clock::time_point deadline;
  std::string text;
};

[[noreturn]] void run_child(int fd, int index, const std::function<std::string(int)>& job) {
  int status = EXIT_SUCCESS;
  try {
    const std::string text = job(index);
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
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

Child start(int index, const std::function<std::string(int)>& job, double limit_s) {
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
  const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit_s));
  return {pid, ends[0], index, Clock::now() + limit, {}};
}

struct Outcome {
  std::string line, more;
  bool failed;
};

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child's lines, or how it failed.
Outcome finish(const Child& child, const std::string& name) {
  const int status = wait_for(child.pid);
  if (WIFSIGNALED(status)) return {name + " failed signal " + std::to_string(WTERMSIG(status)), "", true};
  if (WEXITSTATUS(status) != 0 || child.text.empty() || child.text.back() != '\n') {
    return {name + " failed exit " + std::to_string(WEXITSTATUS(status)), "", true};
  }
  const size_t end = child.text.find('\n');
  return {child.text.substr(0, end), child.text.substr(end + 1), false};
}

Outcome kill_late(const Child& child, const std::string& name, double limit_s) {
  kill(child.pid, SIGKILL);
  wait_for(child.pid);
  close(child.fd);
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", limit_s);
  return {name + " failed time-out after " + limit + " s", "", true};
}

// Milliseconds until the first deadline of the running children, for poll.
int until_first_deadline(const std::vector<Child>& running) {
  Clock::time_point first = Clock::time_point::max();
  for (const Child& c : running) first = std::min(first, c.deadline);
  const double ms = std::chrono::duration<double, std::milli>(first - Clock::now()).count();
  return static_cast<int>(std::clamp(std::ceil(ms), 0.0, static_cast<double>(INT_MAX)));
}

}  // namespace

int run_in_workers(int jobs, int workers, const std::function<std::string(int)>& job,
                   const std::function<std::string(int)>& name, const WorkerOutput& out) {
  std::vector<Outcome> outcomes(static_cast<size_t>(jobs));
  std::vector<bool> done(static_cast<size_t>(jobs), false);
  std::vector<Child> running;
  int next = 0, printed = 0, failed = 0;
  const auto finished = [&](size_t i, Outcome outcome) {
    failed += outcome.failed;
    const int j = running[i].job;
    outcomes[static_cast<size_t>(j)] = std::move(outcome);
    done[static_cast<size_t>(j)] = true;
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
  };
  while (printed < jobs) {
    while (static_cast<int>(running.size()) < workers && next < jobs)
      running.push_back(start(next++, job, out.limit_s));
    std::vector<pollfd> fds;
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), until_first_deadline(running)) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (size_t i = running.size(); i-- > 0;) {
      Child& c = running[i];
      if (fds[i].revents != 0) {
        char buffer[kReadBytes];
        const ssize_t n = read(c.fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR)) {
          close(c.fd);
          finished(i, finish(c, name(c.job)));
          continue;
        }
        if (n > 0) c.text.append(buffer, static_cast<size_t>(n));
      }
      if (Clock::now() >= c.deadline) finished(i, kill_late(c, name(c.job), out.limit_s));
    }
    for (; printed < jobs && done[static_cast<size_t>(printed)]; ++printed) {
      const Outcome& o = outcomes[static_cast<size_t>(printed)];
      std::fprintf(out.lines, "%s\n", o.line.c_str());
      std::fflush(out.lines);
      if (out.more && !o.more.empty()) std::fputs(o.more.c_str(), out.more);
      outcomes[static_cast<size_t>(printed)] = {};
    }
  }
  if (out.more) std::fflush(out.more);
  return failed;
}

}  // namespace engine_compare
