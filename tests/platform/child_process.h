// Runs a piece of code in a child process with a given standard input and
// collects what it writes to standard output and how it ends. Console and
// run-time error behaviour (exit codes, end of input) is tested this way.
#pragma once
#include <functional>
#include <string>

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not exit normally (signal)
  std::string output;  // everything written to standard output
};

// When `body` returns, the child flushes standard output and exits with 0.
ChildResult RunInChild(const std::string& input, const std::function<void()>& body);

// A fresh, empty directory under the test's temporary directory.
std::string MakeScratchDirectory();
