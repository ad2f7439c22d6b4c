// The program flow of Strelkos: per job an optional HP-GL pass, then for
// the PCL page a survey pass for the extent and one pass over all files for
// every band of the page.
#include <string>

#include "frontend/command_line_run.h"
#include "frontend/hpgl_output_file.h"
#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "laserjet/laser_drawing.h"
#include "laserjet/laser_job.h"
#include "laserjet/laser_pcl.h"
#include "laserjet/strelkos.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/program_info.h"
#include "print/page_driver.h"

StrelkosPass MultiPass;
BandBitmap LaserBand;


namespace {

constexpr ProgramInfo StrelkosInfo{
    "strelkos",
    "Usage: strelkos [/v | /V | /? | ?]\n"
    "       strelkos [OPTION]... PLOT[@SCALE,ANGLE,X,Y]... [--page PLOT...]...\n"
    "Prints composed HP-GL pages on an HP LaserJet as monochrome PCL raster\n"
    "graphics at 300 dots per inch, reading the plot files once for every band of\n"
    "the page, and on request writes the composed page as one new HP-GL file.\n"
    "\n"
    "  /v, /V     preview each page on the screen before it is printed\n"
    "  /?, ?      show the short usage lines and exit\n"
    "\n"
    "Without plot files everything is asked at the console: per page up to four\n"
    "plot files (default type .PLT), their scale, rotation and origin, the outputs,\n"
    "the PCL output file or device, the placement and the pens' line thickness.\n"
    "The run log is STRELKOS.LOG. Answers may come from a pipe or a file, one per line.\n"
    "\n"
    "With plot files nothing is asked. Up to four plots make a page, each placed at\n"
    "SCALE % of full size, turned ANGLE degrees counter-clockwise, its origin at\n"
    "X,Y cm; - is standard input.\n"
    "  -o FILE               the PCL page: a file, a device, |COMMAND or - (standard output)\n"
    "  --hpgl FILE           the composed page as one HP-GL file (.PLT added without a point)\n"
    "  --page                the plots after it go on the next page\n"
    "  --fit                 scale and move each plot so that its drawing fills the page\n"
    "  --relative            place the page at the printer's cursor, not on a page of its own\n"
    "  --pen N=T             pen N (1..8) draws T dots thick (default 4)\n"
    "  --pens T1,...,T8      the thicknesses of pens 1, 2, ... in dots\n"
    "  --log FILE            the run log (default STRELKOS.LOG)\n"
    "  --preview, /v         show each page on the screen before it is printed\n"
    "  --progress            progress lines on standard error even when it is no terminal\n"
    "  -q, --quiet           nothing but errors on standard error\n",
    ComposingExitStatus};

}  // namespace

namespace {

RunLog Log;

// The block table of the band has fourteen entries: 2800 rows.
constexpr int MaxStrelkosBlocks = 14;

void WriteBanner() {
  ConsoleWriteLine("Strelkos -- Version 1.0a");
  ConsoleWriteLine("Program to print HP-GL images on HP LaserJet.");
  ConsoleWriteLine("Simple real-mode DOS version.");
  ConsoleWriteLine();
}

// Once per pass, before its first file; from the second file on a file
// starts with the state the one before left.
void ResetPass() {
  ResetPlotterState();
  MultiPass.vectorCount = 0;
  ResetExtent(Laser.extent);
}

void InterpretJobFiles() {
  for (int i = 1; i <= Job.count; ++i) InterpretJobFile(i);
}

void WriteHpglPass() {
  MultiPass.drawing = false;
  OpenHpglOutput(nullptr);  // no log line in this program
  ResetPass();
  InterpretJobFiles();
  FinishHpglOutput();
  // The page, asked for next, may not replace the file just written.
  NoteFinishedOutput(HpglOutput.name);
}

void PrintPage() {
  AskLaserPrintSettings(Log);
  StartClock(Log);
  RunSurveyPass();
  const std::string size = PlotSizeLine(Laser.extent);
  ConsoleWriteLine(size);
  WriteLogLine(Log, size);
  ConsoleWrite("Processing " + std::to_string(MultiPass.vectorCount) + " vectors...");
  if (!PrepareLaserBand()) LaserOutOfMemory(Log, "Not enough memory for storing bitmap.");
  SendStrelkosPage(Laser.pclName, Laser.relative, &Log);
  ConsoleWriteLine("Bitmap Output in " + Laser.pclName);
  ReportElapsedTime(Log, "Elapsed time for bitmap: ");
  FreeBand(LaserBand);
}

}  // namespace

void RunSurveyPass() {
  MultiPass.drawing = false;
  ResetPass();
  InterpretJobFiles();
  SetLaserStartPosition(Laser.extent);
}

bool PrepareLaserBand() {
  if (!AllocateBandUpTo(LaserBand, MaxStrelkosBlocks)) return false;
  LaserBand.firstRow = LaserRow(Laser.extent.minX);  // the topmost plotted row
  LaserBand.lastRow = LaserBand.firstRow + LaserBand.bandRows - 1;
  return true;
}

void RunBandPass() {
  MultiPass.drawing = true;
  ResetPass();
  MultiPass.maximumRow = 0;
  InterpretJobFiles();
}

long SendStrelkosPage(const std::string& name, bool relative, RunLog* log) {
  const long passes = PrintPageByPasses(LaserJet{name, relative, log}, LaserBand, [] {
    RunBandPass();
    return MultiPass.maximumRow;
  });
  MultiPass.drawing = false;
  return passes;
}

namespace {

// One job: the settings into the log, the HP-GL pass, the PCL page.
void RunJob() {
  bool hpgl = false;
  if (!AskLaserOutputs(hpgl)) return;
  LogPlacements(Log);
  if (hpgl) WriteHpglPass();
  if (Laser.pclOutput) PrintPage();
}

}  // namespace

int RunStrelkos(int argc, char** argv) {
  int exitCode = 0;
  const CommandLineResult use = TakeCommandLine(argc, argv, LaserCommandLineRules("strelkos"), StrelkosInfo, exitCode);
  if (EndsAtOnce(use)) return exitCode;
  const bool dialog = use.use != CommandLineUse::Run;
  if (dialog) WriteBanner();
  if (!ReadLaserCommandLine(use, "strelkos")) return 0;
  RegisterAdapters();
  OpenRunLog(Log, dialog || TheCommandLine.logName.empty() ? "STRELKOS.LOG" : TheCommandLine.logName);
  RunLaserJobs(Log, RunJob);
  CloseRunLog(Log);
  return 0;
}
