#include "platform/program_info.h"

#include "platform/console.h"

#ifndef PLOT_VERSION
#define PLOT_VERSION "1.0.0"
#endif

InfoRequest InfoRequestOf(std::string_view argument) {
  if (argument == "--help") return InfoRequest::Help;
  if (argument == "--version") return InfoRequest::Version;
  return InfoRequest::None;
}

InfoRequest InfoRequestOf(int argc, char** argv) {
  return argc >= 2 && argv[1] != nullptr ? InfoRequestOf(argv[1]) : InfoRequest::None;
}

std::string ProjectVersion() { return PLOT_VERSION; }

void WriteProgramVersion(const ProgramInfo& info) {
  ConsoleWriteLine(std::string(info.command) + " " + ProjectVersion());
}

void WriteProgramHelp(const ProgramInfo& info) {
  ConsoleWrite(info.help);
  ConsoleWriteLine();
  const std::string verb = info.optionVerb;
  ConsoleWriteLine("  --help     " + verb + " this help and exit");
  ConsoleWriteLine("  --version  " + verb + " the version and exit");
  ConsoleWriteLine();
  if (info.exitStatus != nullptr) {
    ConsoleWrite(info.exitStatus);
    return;
  }
  ConsoleWriteLine("Exit status: 0 at the normal end of the run; 1 when the job could not be done");
  ConsoleWriteLine("(a plot that cannot be opened, a full disk, not enough memory) or the graphics");
  ConsoleWriteLine("screen cannot be started; after a run-time error report (\"Runtime error 106:");
  ConsoleWriteLine("...\") the error's number. Errors are also reported on standard error.");
}

bool AnswerInfoRequest(InfoRequest request, const ProgramInfo& info) {
  switch (request) {
    case InfoRequest::Help:
      WriteProgramHelp(info);
      return true;
    case InfoRequest::Version:
      WriteProgramVersion(info);
      return true;
    case InfoRequest::None:
      break;
  }
  return false;
}
