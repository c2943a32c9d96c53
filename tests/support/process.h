// Starting a program from a test: arguments, extra environment and working folder in; exit code and
// everything it printed out. POSIX only (the Windows build is run under Wine from here, too).
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ProcessCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;              // argv[1] on
  std::map<std::string, std::string> environment;  // added to (or replacing in) this process's environment
  std::vector<std::string> removedEnvironment;     // names left out of it
  std::filesystem::path workingDirectory;          // empty: this process's
  std::string stdinText;                           // written to its standard input, which is then closed
  std::chrono::milliseconds timeout{60000};        // killed after this long (a hung program must not hang the suite)
};

struct ProcessResult {
  int exitCode = -1;  // the exit status, or 128 + signal number when it was killed by one
  bool timedOut = false;
  std::string stdoutText;
  std::string stderrText;
  // What the program used: from its start to its end, its own and its waited-for children's CPU time,
  // and its peak resident memory (getrusage's ru_maxrss).
  std::chrono::microseconds wallTime{0};
  std::chrono::microseconds cpuTime{0};
  long peakMemoryKb = 0;
};

// A started program. Its output is collected by Wait; several can run at once (start them all, then
// wait for each).
class Process {
 public:
  explicit Process(const ProcessCommand& command);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  Process& operator=(Process&&) = delete;

  ProcessResult Wait();

 private:
  int pid_ = -1;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  std::chrono::milliseconds timeout_;
  std::chrono::steady_clock::time_point started_;
  std::string startError_;
};

ProcessResult RunProcess(const ProcessCommand& command);
