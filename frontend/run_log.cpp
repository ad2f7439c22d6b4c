#include "frontend/run_log.h"

#include "platform/clock.h"
#include "platform/console.h"

void OpenRunLog(RunLog& log, const std::string& name) {
  log.name = name;
  CreateTextFile(log.file, name);
}

void StartClock(RunLog& log) { log.startTime = TimeOfDaySeconds(); }

void WriteLogLine(RunLog& log, const std::string& line) { WriteTextLine(log.file, line); }

void CloseRunLogFile(RunLog& log) { CloseTextFile(log.file); }

void NameRunLog(const RunLog& log) { ConsoleWriteLine("Log in " + log.name); }

void CloseRunLog(RunLog& log) {
  CloseRunLogFile(log);
  NameRunLog(log);
}

std::string ElapsedTimeText(std::int32_t start, std::int32_t end, const std::string& label) {
  // Wide arithmetic: any two clock readings give a defined difference.
  const long long elapsed = static_cast<long long>(end) - start;
  const long long minutes = elapsed / 60;
  const long long seconds = elapsed - 60 * minutes;
  return label + std::to_string(minutes) + " min, " + std::to_string(seconds) + " sec.";
}

void ReportElapsedTime(const RunLog& log, const std::string& label) {
  ConsoleWriteLine(ElapsedTimeText(log.startTime, TimeOfDaySeconds(), label));
}
