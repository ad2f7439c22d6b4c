// The one-line run-time error report, "Runtime error 106: invalid numeric
// format", whose number is the program's exit code: the report ends the run
// (EndRun) with it. Every open output file is flushed first, so nothing
// already written is lost. Standard error gets the same in the usual form,
// "zenkett: runtime error 106: invalid numeric format", which also reaches
// the user when standard output is what failed.
#pragma once
#include <string_view>

constexpr int InvalidNumericFormat = 106;
constexpr int ReadPastEnd = 100;  // end of console input or of a file being read

[[noreturn]] void RunTimeError(int code, std::string_view text);
// The same, with a line on standard error before the report's own that
// says what was wrong: "zenkett: '5O' is not a number (Percentage of ...)".
[[noreturn]] void RunTimeErrorExplained(int code, std::string_view text, std::string_view explanation);
// The report of a failed file operation, with the operating system's errno.
[[noreturn]] void RunTimeIoError(int osError);
// The same, naming on standard error what the failed operation worked on:
// "zenkett: runtime error 28 on 'out.MF': No space left on device".
[[noreturn]] void RunTimeIoErrorOn(int osError, std::string_view fileName);
// The console's own failures: "... runtime error 32 writing standard output: ...".
[[noreturn]] void RunTimeIoErrorWhile(int osError, std::string_view doing);

// A run that keeps standard output for what it makes reports on standard
// error alone: no "Runtime error" line on standard output.
void ReportOnStandardOutput(bool on);

// True once a report has begun: the program is ending with it.
bool RunTimeErrorReported();
// The report made from an exit handler: ends with _exit, as exit must not be
// called again there.
[[noreturn]] void RunTimeIoErrorAtExit(int osError, std::string_view doing);

// Output files register themselves so that RunTimeError can flush them.
using FlushHook = void (*)(void* target);
void RegisterOpenOutput(void* target, FlushHook flush);
void UnregisterOpenOutput(void* target);
