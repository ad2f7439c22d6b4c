#include "platform/end_of_run.h"

#include <cstdlib>

namespace {

// The RunProgram calls on this thread's stack that wait for an end of run.
thread_local int Catchers = 0;

}  // namespace

void EndRun(int exitCode) {
  if (Catchers > 0) throw RunEnded{exitCode};
  std::exit(exitCode);
}

int RunProgram(int (*program)(int argc, char** argv), int argc, char** argv) {
  ++Catchers;
  int exitCode;
  try {
    exitCode = program(argc, argv);
  } catch (const RunEnded& end) {
    exitCode = end.exitCode;
  }
  --Catchers;
  return exitCode;
}

EndRunByExit::EndRunByExit() : savedCatchers(Catchers) { Catchers = 0; }

EndRunByExit::~EndRunByExit() { Catchers = savedCatchers; }
