// The one-line run-time error report, "Runtime error 106: invalid numeric
// format", whose number is the program's exit code. Every open output file is
// flushed first, so nothing already written is lost.
#pragma once
#include <string_view>

constexpr int InvalidNumericFormat = 106;
constexpr int ReadPastEnd = 100;  // end of console input or of a file being read

[[noreturn]] void RunTimeError(int code, std::string_view text);
// The report of a failed file operation, with the operating system's errno.
[[noreturn]] void RunTimeIoError(int osError);

// Output files register themselves so that RunTimeError can flush them.
using FlushHook = void (*)(void* target);
void RegisterOpenOutput(void* target, FlushHook flush);
void UnregisterOpenOutput(void* target);
