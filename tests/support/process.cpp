#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

extern char** environ;

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::vector<std::string> ChildEnvironment(const ProcessSpec& command) {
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

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Process::Process(const ProcessSpec& command) : timeout_(command.timeout), started_(std::chrono::steady_clock::now()) {
  // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
  std::vector<std::string> argv{command.program.string()};
  argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
  std::vector<std::string> envp = ChildEnvironment(command);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  const std::string program = command.program.string();
  const std::string directory = command.workingDirectory.string();

  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    startError_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execve(program.c_str(), argvPointers.data(), envpPointers.data());
    _exit(127);
  }
  close(in[0]);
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

namespace {

// Appends what one of the program's outputs has ready; closes it at its end.
void ReadReady(int& fd, std::string& text) {
  char buffer[4096];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || errno != EINTR) {
    CloseFd(fd);
  }
}

}  // namespace

ProcessResult Process::Wait() {
  ProcessResult result;
  if (pid_ <= 0) {
    result.stderrText = startError_;
    return result;
  }
  // The program's end, not the end of its output, ends the wait: a program it started that lives on
  // (under Wine, the desktop process a window started, which lingers for many seconds) keeps the
  // output open long after the program has ended.
  constexpr std::chrono::milliseconds kExitCheck{20};
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  int status = 0;
  rusage usage{};
  bool ended = false;
  while (!ended && (stdoutFd_ >= 0 || stderrFd_ >= 0)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid_, SIGKILL);
      break;
    }
    pollfd fds[2] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(std::min(left, kExitCheck).count())) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) ReadReady(stdoutFd_, result.stdoutText);
    if (fds[1].revents != 0) ReadReady(stderrFd_, result.stderrText);
    pid_t waited;
    while ((waited = wait4(pid_, &status, WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    ended = waited == pid_;
  }
  // What the program wrote before it ended is in the pipes already.
  for (int* fd : {&stdoutFd_, &stderrFd_}) {
    std::string& text = fd == &stdoutFd_ ? result.stdoutText : result.stderrText;
    for (pollfd ready{*fd, POLLIN, 0}; *fd >= 0 && poll(&ready, 1, 0) > 0; ready.fd = *fd) ReadReady(*fd, text);
  }
  CloseFd(stdoutFd_);
  CloseFd(stderrFd_);
  // A program that closed its output has (nearly always) ended; one that lives on is still held to its
  // timeout.
  for (int pause = 1; !ended && !result.timedOut; pause = std::min(pause * 2, static_cast<int>(kExitCheck.count()))) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid_, SIGKILL);
      break;
    }
    pid_t waited;
    while ((waited = wait4(pid_, &status, WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    ended = waited == pid_;
    if (!ended) poll(nullptr, 0, static_cast<int>(std::min<long long>(left.count(), pause)));
  }
  if (!ended) {
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  result.wallTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
  result.cpuTime = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  result.peakMemoryKb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  return result;
}

ProcessResult RunProcess(const ProcessSpec& command) {
  return Process(command).Wait();
}
