// Runs a program as a child process for the end-to-end tests: its own
// working directory and environment changes, standard input either at end
// (/dev/null) or an open pipe that stays empty, standard output and error
// collected in one file, and a deadline after which it is killed.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

enum class ChildInput {
  AtEnd,      // /dev/null
  OpenEmpty,  // a pipe whose write end the test keeps open until CloseChildInput
  Given,      // ChildOptions::inputText, then the end
};

struct ChildOptions {
  std::vector<std::string> arguments;  // arguments[0] is the program path
  std::string workDir;                 // empty: the test's own
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;
  ChildInput input = ChildInput::AtEnd;
  std::string inputText;  // for ChildInput::Given (at most a pipe's buffer)
};

struct RunningChild {
  pid_t pid = -1;
  int inputWriteEnd = -1;  // open while ChildInput::OpenEmpty
  std::string outputPath;  // stdout and stderr together
  std::chrono::steady_clock::time_point started;
};

struct ChildResult {
  bool timedOut = false;
  bool exited = false;  // ended by exit(), not by a signal
  int exitCode = -1;
  int signal = 0;
  double seconds = 0;   // from start to end
  std::string output;
};

RunningChild StartChild(const ChildOptions& options);
// True while the child has not ended (it is not reaped).
bool ChildRunning(const RunningChild& child);
// What the child has written so far.
std::string ChildOutputSoFar(const RunningChild& child);
// Writes to the child's open standard input (ChildInput::OpenEmpty).
bool SendChildInput(const RunningChild& child, const std::string& text);
// Puts the child's standard input at its end.
void CloseChildInput(RunningChild& child);
// Waits up to timeoutSeconds; a child still running then is killed.
ChildResult WaitChild(RunningChild& child, double timeoutSeconds);
ChildResult RunChild(const ChildOptions& options, double timeoutSeconds);

// The output split into lines, without their line ends.
std::vector<std::string> OutputLines(const std::string& output);
