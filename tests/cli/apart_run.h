// A real program run with its standard error kept apart from its standard
// output, so that a test can hold standard output to its exact bytes and
// read the lines for the user on their own. Standard output may also go to
// a full device or into a pipe that nobody reads any more.
#pragma once
#include <string>
#include <vector>

#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

enum class OutputTo {
  Collected,   // collected for the test
  FullDevice,  // /dev/full: every write fails with ENOSPC
  ClosedPipe,  // a pipe whose read end is closed: every write fails with EPIPE
};

struct ApartRun {
  ChildResult result;  // result.output: standard output (empty unless Collected)
  std::string errors;  // standard error
};

// Runs `program` with `arguments` in `folder`, no display, `answers` on
// standard input followed by its end.
ApartRun RunApart(const ScratchFolder& folder, const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& answers, OutputTo output = OutputTo::Collected);
