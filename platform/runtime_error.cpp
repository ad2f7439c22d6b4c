// The run-time error report and the registry of open outputs it flushes.
#include "runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

void RunTimeError(int code, std::string_view text) {
  // Take the list first: a flush that fails must not report again and loop.
  std::vector<OpenOutput> outputs;
  outputs.swap(OpenOutputs());
  for (const OpenOutput& output : outputs) {
    if (output.flush != nullptr) output.flush(output.target);
  }
  std::fflush(stdout);
  std::string line = "Runtime error " + std::to_string(code) + ": ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  std::exit(code >= 1 && code <= 255 ? code : 255);
}

void RunTimeIoError(int osError) {
  if (osError <= 0 || osError > 255) osError = EIO;
  RunTimeError(osError, std::strerror(osError));
}
