// The run-time error report and the registry of open outputs it flushes.
#include "platform/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/diagnostics.h"
#include "platform/end_of_run.h"

namespace {

struct OpenOutput {
  void* target;
  FlushHook flush;
};

std::vector<OpenOutput>& OpenOutputs() {
  static std::vector<OpenOutput> outputs;
  return outputs;
}

}  // namespace

void RegisterOpenOutput(void* target, FlushHook flush) {
  UnregisterOpenOutput(target);
  OpenOutputs().push_back({target, flush});
}

void UnregisterOpenOutput(void* target) {
  auto& outputs = OpenOutputs();
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].target == target) {
      outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

namespace {

int ExitCodeOf(int code) { return code >= 1 && code <= 255 ? code : 255; }

bool Reporting = false;
bool ReportLineOnStandardOutput = true;

// `context` stands between the number and the text on standard error.
[[noreturn]] void Report(int code, std::string_view text, std::string_view context, bool atExit = false,
                         std::string_view explanation = {}) {
  // A failure while the report itself is made (a flush hook, the console
  // going away under the report, an exit handler after a report) ends the
  // program at once, without a loop: the report under way is the run's end.
  if (Reporting) ::_exit(ExitCodeOf(code));
  Reporting = true;
  // Take the list first: a flush that fails must not report again and loop.
  std::vector<OpenOutput> outputs;
  outputs.swap(OpenOutputs());
  for (const OpenOutput& output : outputs) {
    if (output.flush != nullptr) output.flush(output.target);
  }
  std::fflush(stdout);
  if (ReportLineOnStandardOutput) {
    std::string line = "Runtime error " + std::to_string(code) + ": ";
    line.append(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  if (!explanation.empty()) WriteErrorLine(explanation);
  std::string message = "runtime error " + std::to_string(code);
  if (!context.empty()) {
    message.push_back(' ');
    message.append(context);
  }
  message += ": ";
  message.append(text);
  WriteErrorLine(message);
  // From an exit handler the run is past main: exit must not be called
  // again, and there is nothing left to unwind.
  if (atExit) ::_exit(ExitCodeOf(code));
  EndRun(ExitCodeOf(code));
}

int KnownOsError(int osError) { return osError <= 0 || osError > 255 ? EIO : osError; }

}  // namespace

void RunTimeError(int code, std::string_view text) { Report(code, text, {}); }

void RunTimeErrorExplained(int code, std::string_view text, std::string_view explanation) {
  Report(code, text, {}, false, explanation);
}

void RunTimeIoError(int osError) {
  osError = KnownOsError(osError);
  Report(osError, std::strerror(osError), {});
}

void RunTimeIoErrorOn(int osError, std::string_view fileName) {
  osError = KnownOsError(osError);
  Report(osError, std::strerror(osError), "on '" + std::string(fileName) + "'");
}

void RunTimeIoErrorWhile(int osError, std::string_view doing) {
  osError = KnownOsError(osError);
  Report(osError, std::strerror(osError), doing);
}

bool RunTimeErrorReported() { return Reporting; }

void ReportOnStandardOutput(bool on) { ReportLineOnStandardOutput = on; }

void RunTimeIoErrorAtExit(int osError, std::string_view doing) {
  osError = KnownOsError(osError);
  Report(osError, std::strerror(osError), doing, true);
}
