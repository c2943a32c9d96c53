/*
 * Runs a program as a child process with its standard streams on pipes, then gathers what it
 * printed, how it ended and what it used. The constructor prepares the arrays, forks and writes
 * the input; Wait drains both outputs until they close or time is up, then reaps the child. A pid_
 * above zero means a child still to be reaped, which falls to the destructor when Wait was not
 * called. A failed start does not throw: pid_ stays at -1 and Wait returns the reason as
 * stderrText.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

extern char** environ;

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A name in both lists still reaches the child: the inherited entry is dropped, but the command's
// own value is appended regardless. Dropping replaced names first keeps a variable from appearing
// twice.
std::vector<std::string> ChildEnvironment(const ProcessCommand& command) {
  std::set<std::string> skipped(command.removedEnvironment.begin(), command.removedEnvironment.end());
  for (const auto& [name, value] : command.environment) skipped.insert(name);
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string pair(*entry);
    if (skipped.count(pair.substr(0, pair.find('='))) == 0) result.push_back(pair);
  }
  for (const auto& [name, value] : command.environment) result.push_back(name + "=" + value);
  return result;
}

// The pointers lead into the strings of texts, so that vector must stay alive and unchanged until
// execve. The closing null marks the end of the array for execve.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Process::Process(const ProcessCommand& command)
    : timeout_(command.timeout), started_(std::chrono::steady_clock::now()) {
  // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
  std::vector<std::string> argv{command.program.string()};
  argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
  std::vector<std::string> envp = ChildEnvironment(command);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  const std::string program = command.program.string();
  const std::string directory = command.workingDirectory.string();

  int in[2], out[2], err[2];
  // Close-on-exec keeps these ends out of other programs started meanwhile; a copy held there
  // would delay the end of file that Wait reads for. The copies dup2 makes on 0, 1 and 2 do not
  // carry the flag and survive execve.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    startError_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The folder changes before execve, so a relative program path is resolved from the new
    // folder.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execve(program.c_str(), argvPointers.data(), envpPointers.data());
    _exit(127);
  }
  close(in[0]);
  // The parent must give up its write ends, or read would never report the end of the output.
  close(out[1]);
  close(err[1]);
  stdoutFd_ = out[0];
  stderrFd_ = err[0];
  if (pid_ < 0) {
    startError_ = std::string("fork: ") + std::strerror(errno);
    close(in[1]);
    CloseFd(stdoutFd_);
    CloseFd(stderrFd_);
    return;
  }
  // Small inputs only: they fit the pipe, so this cannot block on a child that does not read.
  signal(SIGPIPE, SIG_IGN);
  if (!command.stdinText.empty()) {
    const ssize_t ignored = write(in[1], command.stdinText.data(), command.stdinText.size());
    (void)ignored;
  }
  close(in[1]);
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_),
      stdoutFd_(other.stdoutFd_),
      stderrFd_(other.stderrFd_),
      timeout_(other.timeout_),
      started_(other.started_),
      startError_(std::move(other.startError_)) {
  other.pid_ = -1;
  other.stdoutFd_ = -1;
  other.stderrFd_ = -1;
}

Process::~Process() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  CloseFd(stdoutFd_);
  CloseFd(stderrFd_);
}

ProcessResult Process::Wait() {
  ProcessResult result;
  if (pid_ <= 0) {
    result.stderrText = startError_;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  while (stdoutFd_ >= 0 || stderrFd_ >= 0) {
    // A stream already closed is -1 here, which poll skips, leaving its revents at 0.
    pollfd fds[2] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The deadline runs from the call to Wait, whereas wallTime runs from construction. Output
    // read before the kill is kept, and SIGKILL gives exit code 128 + 9 = 137.
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid_, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        (i == 0 ? result.stdoutText : result.stderrText).append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        CloseFd(i == 0 ? stdoutFd_ : stderrFd_);
      }
    }
  }
  CloseFd(stdoutFd_);
  CloseFd(stderrFd_);
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // The child is reaped and its number may be reused, so the destructor must not signal it.
  pid_ = -1;
  result.wallTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
  result.cpuTime = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  result.peakMemoryKb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  return result;
}

ProcessResult RunProcess(const ProcessCommand& command) {
  return Process(command).Wait();
}
