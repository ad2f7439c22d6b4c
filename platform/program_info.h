// The usual Unix command-line answers of every program: --help prints how
// the program is called and --version its name and the project's version,
// both on standard output, and the program then ends with exit code 0.
#pragma once
#include <string>
#include <string_view>

struct ProgramInfo {
  const char* command;  // the installed command, "zenkett"
  const char* help;     // the help text, lines ended by "\n"
  // The exit status lines, for a program whose codes differ from the
  // interactive programs'; null for those.
  const char* exitStatus = nullptr;
  // The verb of the two option lines: the interactive programs "show"
  // their help, a command-line tool "print"s it.
  const char* optionVerb = "show";
};

enum class InfoRequest { None, Help, Version };

// "--help" and "--version", spelled exactly; anything else is None.
InfoRequest InfoRequestOf(std::string_view argument);
// The first argument's request (None without arguments).
InfoRequest InfoRequestOf(int argc, char** argv);

std::string ProjectVersion();  // "1.0.0"
// "zenkett 1.0.0" and a line end.
void WriteProgramVersion(const ProgramInfo& info);
// The help text, then the lines of the two options and the exit status.
void WriteProgramHelp(const ProgramInfo& info);
// Writes what the request asks for; false (and nothing written) for None.
bool AnswerInfoRequest(InfoRequest request, const ProgramInfo& info);
