// The program flow of Strelko: one pass over the job's files that stores
// every vector and writes the HP-GL file, then the store rasterized and
// sent band by band.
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
#include "laserjet/strelko.h"
#include "platform/console.h"
#include "platform/format.h"
#include "platform/graphics.h"
#include "platform/processors.h"
#include "platform/program_info.h"
#include "print/page_driver.h"
#include "print/vector_store.h"

BandBitmap StoreBand;


namespace {

constexpr ProgramInfo StrelkoInfo{
    "strelko",
    "Usage: strelko [/v | /V | /? | ?]\n"
    "       strelko [OPTION]... PLOT[@SCALE,ANGLE,X,Y]... [--page PLOT...]...\n"
    "Prints composed HP-GL pages on an HP LaserJet as monochrome PCL raster\n"
    "graphics at 300 dots per inch from a sorted store of all their vectors,\n"
    "reading every plot file once, and on request writes the composed page as one\n"
    "new HP-GL file.\n"
    "\n"
    "  /v, /V     preview each page on the screen before it is printed\n"
    "  /?, ?      show the short usage lines and exit\n"
    "\n"
    "Without plot files everything is asked at the console: per page up to four\n"
    "plot files (default type .PLT), their scale, rotation and origin, the outputs,\n"
    "the PCL output file or device, the placement and the pens' line thickness.\n"
    "The run log is STRELKO.LOG. Answers may come from a pipe or a file, one per line.\n"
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
    "  --log FILE            the run log (default STRELKO.LOG)\n"
    "  --preview, /v         show each page on the screen before it is printed\n"
    "  --progress            progress lines on standard error even when it is no terminal\n"
    "  -q, --quiet           nothing but errors on standard error\n",
    ComposingExitStatus};

}  // namespace

namespace {

RunLog Log;

// Bands of fewer than 3000 rows: at most fifteen blocks.
constexpr int MaxStrelkoBlocks = 15;

void WriteBanner() {
  ConsoleWriteLine("Strelko -- Version 2.0a");
  ConsoleWriteLine("Program to print HP-GL images on HP LaserJet.");
  ConsoleWriteLine("Protected-mode version.");
  ConsoleWriteLine();
}

void PrintPage() {
  SetLaserStartPosition(Laser.extent);
  const std::string size = PlotSizeLine(Laser.extent);
  ConsoleWriteLine(size);
  WriteLogLine(Log, size);
  // The store has filed its vectors by row as they came.
  ConsoleWriteLine("Sorting " + std::to_string(Vectors.count) + " vectors...");
  if (!PrepareStoreBand()) LaserOutOfMemory(Log, "Not enough memory for storing bitmap.");
  SendStrelkoPage(Laser.pclName, Laser.relative, &Log);
  ConsoleWriteLine("Bitmap Output in " + Laser.pclName);
}

void PrintJob() {
  bool hpgl = false;
  if (!AskLaserOutputs(hpgl)) return;
  LogPlacements(Log);
  ResetStrelkoPass();
  if (Laser.pclOutput) AskLaserPrintSettings(Log);
  if (hpgl) OpenHpglOutput(&Log);
  for (int i = 1; i <= Job.count; ++i) {
    InterpretJobFile(i);
    CloseByteFile(Job.files[i - 1].file);
  }
  if (Laser.pclOutput) PrintPage();
  if (HpglOutput.on) FinishHpglOutput();
}

// The job's vectors and band go with the job, whatever it printed.
void RunJob() {
  PrintJob();
  ReleaseVectors();
  FreeBand(StoreBand);
}

}  // namespace

void StoreLaserVector(const PageSegment& s, int thickness) {
  const LaserUnitTable& units = LaserUnits();
  const PlotVector v{static_cast<std::int16_t>(LaserRowOfUnit(units, s.x0)),
                     static_cast<std::int16_t>(LaserColumnOfUnit(units, s.y0)),
                     static_cast<std::int16_t>(LaserRowOfUnit(units, s.x1)),
                     static_cast<std::int16_t>(LaserColumnOfUnit(units, s.y1)),
                     static_cast<std::uint8_t>(thickness),  // -1 is a 255-dot pen
                     0};
  if (!StoreVectorRecord(v)) {
    GraphicsClose();
    LaserOutOfMemory(Log, "Not enough memory for storing plot vectors.");
  }
  ++Vectors.count;
  WidenExtent(Laser.extent, s);
}

void ResetStrelkoPass() {
  ResetPlotterState();
  ReleaseVectors();
  ResetExtent(Laser.extent);
}

void PlaceStoreBand() {
  // A page without vectors sends no row.
  StoreBand.firstRow = Vectors.records > 0 ? Vectors.topRow : 0;
  StoreBand.lastRow = StoreBand.firstRow + StoreBand.bandRows - 1;
}

bool PrepareStoreBand() {
  if (!AllocateBandUpTo(StoreBand, MaxStrelkoBlocks)) return false;
  PlaceStoreBand();
  return true;
}

void SendStrelkoPage(const std::string& name, bool relative, RunLog* log) {
  PrintStoredPage(LaserJet{name, relative, log}, StoreBand, DrawStoredVector, UsableProcessors(),
                  [](std::uint64_t deleted) { ConsoleWriteLine(std::to_string(deleted) + " vectors deleted."); });
}

int RunStrelko(int argc, char** argv) {
  int exitCode = 0;
  const CommandLineResult use = TakeCommandLine(argc, argv, LaserCommandLineRules("strelko"), StrelkoInfo, exitCode);
  if (EndsAtOnce(use)) return exitCode;
  const bool dialog = use.use != CommandLineUse::Run;
  if (dialog) WriteBanner();
  if (!ReadLaserCommandLine(use, "strelko")) return 0;
  RegisterAdapters();
  StartClock(Log);
  OpenRunLog(Log, dialog || TheCommandLine.logName.empty() ? "STRELKO.LOG" : TheCommandLine.logName);
  RunLaserJobs(Log, RunJob);
  CloseRunLog(Log);
  ReportElapsedTime(Log, "Elapsed time: ");
  return 0;
}
