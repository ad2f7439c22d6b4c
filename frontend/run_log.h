// The run log of the composing programs (a text file with CR LF lines, open
// for the whole run) and the elapsed-time report.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

struct RunLog {
  TextFile file;
  std::string name;
  std::int32_t startTime;  // seconds since midnight
};

void OpenRunLog(RunLog& log, const std::string& name);  // replaces an old file
void StartClock(RunLog& log);
void WriteLogLine(RunLog& log, const std::string& line);
// Closes the log and names it on the console: "Log in " and the name.
void CloseRunLog(RunLog& log);
// The two halves, for a program that closes all its files before it names
// any of them.
void CloseRunLogFile(RunLog& log);
void NameRunLog(const RunLog& log);

// label, minutes, " min, ", seconds, " sec."
std::string ElapsedTimeText(std::int32_t start, std::int32_t end, const std::string& label);
void ReportElapsedTime(const RunLog& log, const std::string& label);
