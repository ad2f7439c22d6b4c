// One-line messages on standard error in the usual Unix form, beside the
// console lines that the programs print on standard output:
//   mirtan: cannot open 'x.PLT': No such file or directory
// Standard output keeps its bytes, so scripted runs that compare it are
// unaffected; standard error is for the person at the terminal and for logs.
#pragma once
#include <string>
#include <string_view>

// The name the program was started under, without its folder.
std::string ProgramName();
// "program: message" and a line end, written at once (unbuffered). A
// failed write is ignored: there is nowhere left to report it.
void WriteErrorLine(std::string_view message);
// "program: <what> '<name>': <the system's text for osError>".
void WriteFileErrorLine(std::string_view what, std::string_view name, int osError);
// True when standard error is a terminal (a person may read it).
bool StandardErrorIsTerminal();
