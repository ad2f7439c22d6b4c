// The questions every printing program asks about its PCL page: where it
// goes (a file, a device or a "|command", used exactly as typed) and how it
// is placed; both answers go into the run log.
#pragma once
#include <string>

struct RunLog;

struct PclDestination {
  std::string name;
  bool relative = false;  // "Relative (R)": from the printer's cursor
};

PclDestination AskPclDestination(RunLog& log);
