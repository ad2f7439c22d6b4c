// The end of a run from deep inside it: a page that cannot be made, an
// output that cannot be written, a run-time error. EndRun raises RunEnded,
// which unwinds to the program's main (RunProgram there catches it and
// returns its code), so that what the run holds on the way (worker threads,
// blocks, files) is given back by the scopes that hold it before the exit
// handlers run, as on a run's normal end.
//
// Where no RunProgram of this thread waits for it, there is nothing to
// unwind to, and EndRun calls exit(code) at once: a worker thread, a test
// that calls the code without a main, an exit handler, the part a forked
// child runs (EndRunByExit). Code that a C library calls back (libedit,
// cairo, libpng, Xlib) never reaches EndRun: no exception may cross the
// library's frames.
#pragma once

// Raised by EndRun; the program's exit code is its only content.
struct RunEnded {
  int exitCode;
};

[[noreturn]] void EndRun(int exitCode);

// The body of a program's main: runs the program and returns its exit code,
// or the code of the end of run it raised.
int RunProgram(int (*program)(int argc, char** argv), int argc, char** argv);

// While one lives, an end of run on this thread exits at once: for code
// with no main above it on its stack (a forked child's part).
class EndRunByExit {
 public:
  EndRunByExit();
  ~EndRunByExit();
  EndRunByExit(const EndRunByExit&) = delete;
  EndRunByExit& operator=(const EndRunByExit&) = delete;

 private:
  int savedCatchers;
};
