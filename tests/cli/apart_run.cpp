#include "tests/cli/apart_run.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr double Deadline = 60.0;
const char ErrorFile[] = ".stderr-of-run";

}  // namespace

ApartRun RunApart(const ScratchFolder& folder, const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& answers, OutputTo output) {
  ChildOptions options;
  options.workDir = folder.path();
  options.input = ChildInput::Given;
  options.inputText = answers;
  const std::string errorPath = folder.PathOf(ErrorFile);
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ApartRun run;
  run.result = RunInChild(
      options,
      [&] {
        const int errors = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors < 0 || ::dup2(errors, 2) < 0) ::_exit(125);
        if (output == OutputTo::FullDevice) {
          const int full = ::open("/dev/full", O_WRONLY);
          if (full < 0 || ::dup2(full, 1) < 0) ::_exit(125);
        } else if (output == OutputTo::ClosedPipe) {
          int ends[2];
          if (::pipe(ends) != 0) ::_exit(125);
          ::close(ends[0]);
          if (::dup2(ends[1], 1) < 0) ::_exit(125);
        }
        std::vector<char*> pointers;
        for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
        pointers.push_back(nullptr);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
      },
      Deadline);
  run.errors = folder.Read(ErrorFile);
  ::unlink(errorPath.c_str());
  return run;
}
