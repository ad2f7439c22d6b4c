#include "platform/diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/whole_write.h"

std::string ProgramName() {
  // glibc keeps the last component of argv[0] for us, so no program has
  // to pass its arguments down just for its name.
  const char* name = program_invocation_short_name;
  return name != nullptr && *name != '\0' ? name : "plot";
}

void WriteErrorLine(std::string_view message) {
  std::string line = ProgramName() + ": ";
  line.append(message);
  line.push_back('\n');
  static_cast<void>(WriteWhole(STDERR_FILENO, line.data(), line.size()));
}

void WriteFileErrorLine(std::string_view what, std::string_view name, int osError) {
  std::string message(what);
  message += " '";
  message.append(name);
  message += "': ";
  message += std::strerror(osError);
  WriteErrorLine(message);
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
