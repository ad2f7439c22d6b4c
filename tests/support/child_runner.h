// Child processes for the tests: a real program, or a piece of the test's
// own code in a forked copy of the test. Each runs with its own working
// directory and environment changes, a standard input given as text, at its
// end or as an open pipe, its standard output and error collected together,
// and a deadline after which it is killed.
//
// The usual end-to-end run is one line:
//   ScratchFolder folder;
//   folder.Write("A.PLT", "SP1;PD400,0;");
//   ChildResult run = RunProgramIn(folder, TRINDLEX_PATH, "1\nA\nn\n...");
//   ... run.exitCode, run.output, folder.Read("Trindle.LOG") ...
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"

enum class ChildInput {
  AtEnd,      // /dev/null
  OpenEmpty,  // a pipe whose write end the test keeps open until CloseChildInput
  Given,      // ChildOptions::inputText, then the end
};

struct ChildOptions {
  std::vector<std::string> arguments;  // arguments[0] is the program path; unused for forked code
  std::string workDir;                 // empty: the test's own
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;   // removed before setEnv is applied
  ChildInput input = ChildInput::AtEnd;
  std::string inputText;  // for ChildInput::Given, of any length
};

struct RunningChild {
  pid_t pid = -1;
  pid_t inputWriter = -1;  // feeds a Given input too long to wait in the pipe
  int inputWriteEnd = -1;  // open while ChildInput::OpenEmpty
  std::string outputPath;  // stdout and stderr together
  std::chrono::steady_clock::time_point started;
};

struct ChildResult {
  bool timedOut = false;  // killed at its deadline
  bool exited = false;    // ended by exit(), not by a signal
  int exitCode = -1;      // -1 unless exited
  int signal = 0;
  double seconds = 0;     // from start to end
  std::string output;     // standard output and error as written
};

// A hang, not slowness, when a run takes longer than this.
constexpr double DefaultChildDeadline = 120.0;

// Starts the program arguments[0].
RunningChild StartChild(const ChildOptions& options);
// Starts a forked copy of the test that runs `body`, then flushes standard
// output and exits with 0 (unless body ends the process itself).
RunningChild StartChildCode(const ChildOptions& options, const std::function<void()>& body);
// True while the child has not ended (it is not reaped).
bool ChildRunning(const RunningChild& child);
// What the child has written so far.
std::string ChildOutputSoFar(const RunningChild& child);
// Writes to the child's open standard input (ChildInput::OpenEmpty).
bool SendChildInput(const RunningChild& child, const std::string& text);
// Puts the child's standard input at its end.
void CloseChildInput(RunningChild& child);
// Waits up to deadlineSeconds from now; a child still running then is killed.
ChildResult WaitChild(RunningChild& child, double deadlineSeconds);

ChildResult RunChild(const ChildOptions& options, double deadlineSeconds = DefaultChildDeadline);

// Runs `body` in a forked copy of the test with `input` on standard input
// and no display (DISPLAY and WAYLAND_DISPLAY unset).
ChildResult RunInChild(const std::string& input, const std::function<void()>& body);
ChildResult RunInChild(const ChildOptions& options, const std::function<void()>& body,
                       double deadlineSeconds = DefaultChildDeadline);

// The real program at `program` run in `folder` with `arguments`, the
// answers fed as typed (one line per "\n", the end of input right after the
// last), and no display unless one is named.
ChildResult RunProgramIn(const ScratchFolder& folder, const std::string& program, const std::string& answers,
                         const std::vector<std::string>& arguments = {}, const std::string& display = {});

// The output split into lines, without their line ends (LF or CR LF).
std::vector<std::string> OutputLines(const std::string& output);
// The output's lines (each ended by LF) without those that start with
// "Elapsed time", which differ from run to run.
std::string OutputWithoutTimes(const std::string& output);
