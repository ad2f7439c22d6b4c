// A composing program's run from its command line: the console's text on
// standard error (or nowhere), "-" as standard output, the answers record
// filled from the options, and each page of plots opened into the JobTable
// as the dialog would open it, fitted and previewed on request.
#pragma once
#include <vector>

#include "frontend/command_line.h"

struct RunLog;
struct ProgramInfo;

// The command line of the run, filled by TakeCommandLine.
extern CommandLineRun TheCommandLine;

// Reads the command line into TheCommandLine. --help, --version and a usage
// error are answered here and the program ends with `exitCode`; a Run is
// started (StartCommandLineRun); Dialog and ShortUsage are the program's.
CommandLineResult TakeCommandLine(int argc, char** argv, const CommandLineRules& rules, const ProgramInfo& info,
                                  int& exitCode);
// True for the uses that end the program at once.
inline bool EndsAtOnce(const CommandLineResult& result) {
  return result.use == CommandLineUse::Help || result.use == CommandLineUse::Version ||
         result.use == CommandLineUse::Mistake;
}

// Before anything is written: where the console's lines go (standard error
// when it is a terminal or with --progress, nowhere with --quiet or
// otherwise), and Answers from the record.
void StartCommandLineRun(const CommandLineRun& run);
// The page's plots into the JobTable with their placements (a plot that no
// longer opens ends the run with exit code 1); the count and the names go
// into the log when it is given, as AskJobFiles writes them. --fit places
// each plot afterwards.
void OpenCommandLinePage(const std::vector<PlotArgument>& page, RunLog* log);
// --fit: each plot of the job scaled and moved, keeping its angle, so that
// the extent of its drawing (measured by a pass with DialogActive set)
// fills the page of 10300 by 7650 plotter units, centred.
void FitJobPlots();
// --preview: the page drawn on the graphics screen until Enter (or the end
// of the input, or the window's close).
void PreviewCommandLinePage();
