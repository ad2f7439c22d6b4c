// What the two LaserJet programs share beyond the PCL writer: the command
// line, the output questions of a job with their log lines, the pen
// thicknesses and the pen choice of their SelectPen.
#pragma once
#include <cstdint>
#include <string>

#include "frontend/command_line.h"
#include "frontend/page_mapping.h"

struct RunLog;

constexpr int LaserPenCount = 8;

// The interpreter variant of both programs: pass-through whenever the
// HP-GL output is on (it is off during the dialog anyway); VS is an
// instruction.
constexpr InterpreterVariant LaserVariant = {
    .passThrough = true,
    .passThroughNeedsDialogOff = false,
    .knowsVelocity = true,
    .stopOnKey = false,
    .alwaysSendPenUpMove = false,
    .circleMoveOnlyInside = false,
    .fillSpacing = PrinterFillSpacing,  // within a 300 dpi dot
};

struct LaserJob {
  bool previewEnabled = false;  // "/v" or "/V" on the command line
  bool pclOutput = false;
  bool relative = false;        // the placement answer
  std::string pclName;          // file, device or "|command", as typed
  std::int8_t penThickness[LaserPenCount] = {};  // dots, pens 1..8; no range is enforced
  PlotExtent extent{};          // of the current pass
};
extern LaserJob Laser;

// The command line of both programs: "/v", "/V", "/?" and "?" keep their
// meaning; the thicknesses are dots, 4 unless given.
constexpr int LaserDefaultThickness = 4;
CommandLineRules LaserCommandLineRules(const char* programName);
// After the banner: "/?" or "?" writes the usage lines of the program and
// returns false (the program then ends with exit code 0); else the preview
// switch is set as the command line says.
bool ReadLaserCommandLine(const CommandLineResult& use, const char* programName);

// The job dialog with or without the preview, as the switch says.
void RunLaserJobDialog();
// The jobs of a run until the dialog yields no files: each job's outputs
// cleared, its files asked and opened, the dialog, the program's own job,
// and the job's files closed.
void RunLaserJobs(RunLog& log, void (*runJob)());
// The two output questions; false when neither output is wanted.
bool AskLaserOutputs(bool& hpgl);
// The PCL output name and placement, then the eight thicknesses.
void AskLaserPrintSettings(RunLog& log);
// The thickness of the pen: pens above 8 wrap onto 1..8, and so does any
// pen number a preview left behind.
int LaserPenThickness(int penNumber);

// Row and column of the plot's top left corner, the expected position of a
// relative page; set in the PCL writer for the placement chosen.
void SetLaserStartPosition(const PlotExtent& extent);

// SelectPen of both programs.
void LaserSelectPen();

// "Not enough memory for storing bitmap." (or another such line) on the
// console and in the log; the log is closed and the program ends with 1.
[[noreturn]] void LaserOutOfMemory(RunLog& log, const std::string& line);
