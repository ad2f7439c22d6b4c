// Programs on a pseudo-terminal for the tests of the terminal picture: the
// terminal is the child's controlling terminal and its standard input; its
// output goes to the terminal or to a pipe. The test keeps the terminal's
// other side open, so that its modes can be read after the child's end.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;       // kept open: the terminal's modes are read after the end
  int outputPipe = -1;  // standard output and error when not on the terminal
  std::string output;
  int status = 0;
  bool ended = false;
};

// Starts `arguments` (the program's path first) in `dir` on a new terminal
// of 100 x 40 cells, with no display and TERM=xterm-256color, then `env`.
PtyChild StartOnTerminal(const std::vector<std::string>& arguments, const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& env, bool outputToPipe);
// The same for a forked copy of the test that runs `body`, then flushes
// standard output and exits with 0 (unless body ends the process itself).
PtyChild StartCodeOnTerminal(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& env,
                             bool outputToPipe, const std::function<void()>& body);
// Reads what the child wrote until `done` holds or the time is up.
bool ReadUntil(PtyChild& child, const std::function<bool(const std::string&)>& done, double seconds);
// Waits for the end (reading on); kills the child at the deadline.
bool WaitForEnd(PtyChild& child, double seconds);
void Close(PtyChild& child);
// The terminal line is back in its usual modes: lines edited, keys echoed.
bool TerminalIsCooked(int slave);
bool Has(const std::string& text, const std::string& part);
