/*
 * Runs a program with its two output streams on pipes and turns what it writes into timestamped
 * lines. The constructor forks and keeps the read ends; the waits then loop over one poll step,
 * which reads from whichever pipe is ready and splits the bytes into lines. Both pipes are read in
 * every wait, so a program filling one is not stalled while the test watches the other. Exit is
 * collected only after both streams have ended.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace ovn::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& folder, const std::vector<std::string>& environment) {
  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps these descriptors out of the started program; the copies dup2 makes lack
  // the flag, so only standard output and error survive. A stray write end would hold back the end
  // of the stream.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return;
  }
  // Both pointer arrays are built before the fork because allocating in the child is not
  // async-signal-safe. They point into the caller's strings, which outlive the exec.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The test's environment with the given entries in place of those of the
  // same names.
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    // Comparing up to and including '=' keeps PATH from matching a given "PATHS=x".
    for (const std::string& given : environment) replaced = replaced || given.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& given : environment) envp.push_back(const_cast<char*>(given.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    // A failure here or in exec happens after the fork, so started() is still true and the failure
    // shows as exit code 127.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return;
  }
  pid_ = pid;
  out_.fd = outPipe[0];
  err_.fd = errPipe[0];
}

ChildProcess::~ChildProcess() {
  // A reaped pid may already belong to another process, so it must not be signalled.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (out_.fd >= 0) ::close(out_.fd);
  if (err_.fd >= 0) ::close(err_.fd);
}

bool ChildProcess::signal(int signal) { return pid_ > 0 && !reaped_ && ::kill(pid_, signal) == 0; }

bool ChildProcess::drain(Stream& stream) {
  char buffer[4096];
  const ssize_t n = ::read(stream.fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) {
    // Keeps a last line that had no newline.
    if (!stream.partial.empty()) stream.lines.push_back({stream.partial, Clock::now()});
    stream.partial.clear();
    ::close(stream.fd);
    // poll ignores negative descriptors, so an ended stream drops out while the other is still
    // read.
    stream.fd = -1;
    return false;
  }
  stream.partial.append(buffer, static_cast<std::size_t>(n));
  // "ab\ncd" yields the line "ab" and leaves "cd" for the next read to complete.
  for (std::size_t end; (end = stream.partial.find('\n')) != std::string::npos;) {
    stream.lines.push_back({stream.partial.substr(0, end), Clock::now()});
    stream.partial.erase(0, end + 1);
  }
  return true;
}

bool ChildProcess::pump(Clock::time_point deadline) {
  if (out_.fd < 0 && err_.fd < 0) return false;
  pollfd fds[2] = {{out_.fd, POLLIN, 0}, {err_.fd, POLLIN, 0}};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  const int ready = ::poll(fds, 2, left > 0 ? static_cast<int>(left) : 0);
  if (ready > 0) {
    // Any event counts, since a hang-up without data must also reach read to be seen as the end.
    if (fds[0].revents) drain(out_);
    if (fds[1].revents) drain(err_);
  }
  if (out_.fd < 0 && err_.fd < 0) {
    endedAt_ = Clock::now();
    return false;
  }
  return true;
}

bool ChildProcess::waitFor(Stream& stream, const std::string& text, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  // Only lines read after this call count; one that arrived together with an earlier match is
  // already behind.
  std::size_t seen = stream.lines.size();
  for (bool more = true;;) {
    for (; seen < stream.lines.size(); ++seen) {
      if (stream.lines[seen].text.find(text) != std::string::npos) return true;
    }
    // Checked after the scan, so lines from the last pump are still searched.
    if (!more || Clock::now() >= deadline) return false;
    more = pump(deadline);
  }
}

bool ChildProcess::waitForExit(Clock::duration timeout, int* exitCode) {
  if (pid_ <= 0) return false;
  const auto deadline = Clock::now() + timeout;
  while (pump(deadline)) {
    if (Clock::now() >= deadline) return false;
  }
  // Both streams ended: the program is ending; reap it within the bound.
  for (;;) {
    int status = 0;
    // The streams can end shortly before the process does, so this polls without blocking, pausing
    // 1 ms between tries.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      // A program ended by SIGKILL (9) reports 137.
      if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (done < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    ::poll(nullptr, 0, 1);
  }
}

}  // namespace ovn::test
