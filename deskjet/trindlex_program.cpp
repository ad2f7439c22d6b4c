// The program flow of Trindlex: per job a counting pass that finds the pens
// in use, the pen dialog, and an output pass that writes the HP-GL file and
// fills the vector store, which is then rasterized band by band and sent as
// DeskJet PCL.
#include <cmath>
#include <string>

#include "deskjet/deskjet_pcl.h"
#include "deskjet/deskjet_raster.h"
#include "deskjet/pen_dialog.h"
#include "deskjet/pen_table.h"
#include "deskjet/trindlex.h"
#include "frontend/command_line_run.h"
#include "frontend/hpgl_output_file.h"
#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/pen_widths.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "platform/console.h"
#include "platform/end_of_run.h"
#include "platform/format.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "platform/processors.h"
#include "platform/program_info.h"
#include "print/band_bitmap.h"
#include "print/page_driver.h"
#include "print/pcl_output_questions.h"
#include "print/printer_stream.h"
#include "print/vector_store.h"

TrindlexJob DeskJetJob;

const CommandLineRules TrindlexCommandLine{"trindlex", PenCount, true, ColourCodeOfWord, false, MaxThickness, false};
BandBitmap DeskJetBand;


namespace {

constexpr ProgramInfo TrindlexInfo{
    "trindlex",
    "Usage: trindlex\n"
    "       trindlex [OPTION]... PLOT[@SCALE,ANGLE,X,Y]... [--page PLOT...]...\n"
    "Prints composed HP-GL pages on an HP DeskJet as three-plane colour PCL raster\n"
    "graphics at 300 dots per inch, and on request writes the composed page as one\n"
    "new HP-GL file.\n"
    "\n"
    "Without arguments everything is asked at the console: per page up to four plot\n"
    "files (default type .PLT), their scale, rotation and origin, a preview, the\n"
    "pens' thickness and colour and the PCL output file or device. Answers may come\n"
    "from a pipe or a file, one per line.\n"
    "\n"
    "With plot files nothing is asked. Up to four plots make a page, each placed at\n"
    "SCALE % of full size, turned ANGLE degrees counter-clockwise, its origin at\n"
    "X,Y cm; - is standard input.\n"
    "  -o FILE               the PCL page: a file, a device, |COMMAND or - (standard output)\n"
    "  --hpgl FILE           the composed page as one HP-GL file (.PLT added without a point)\n"
    "  --page                the plots after it go on the next page\n"
    "  --fit                 scale and move each plot so that its drawing fills the page\n"
    "  --relative            place the page at the printer's cursor, not on a page of its own\n"
    "  --pen N=T[,COLOUR]    pen N (1..20) draws T dots thick (1..9) in COLOUR (letter or name)\n"
    "  --pens T1,...,T20     the thicknesses of pens 1, 2, ... (default 4 dots, colour K)\n"
    "  --log FILE            the run log (default Trindle.LOG)\n"
    "  --preview             show each page on the screen before it is printed\n"
    "  --progress            progress lines on standard error even when it is no terminal\n"
    "  -q, --quiet           nothing but errors on standard error\n",
    ComposingExitStatus};

}  // namespace

namespace {

RunLog Log;

// Blocks per plane of the DeskJet band: the block table has room for four.
constexpr int MaxDeskJetBlocksPerPlane = 4;

void WriteBanner() {
  ConsoleWriteLine("Trindlex -- Version 1.0a");
  ConsoleWriteLine("Program to print HP-GL images on HP DeskJet.");
}

bool AskYesNo(const std::string& question) {
  ConsoleWrite(question);
  return IsYes(ConsoleReadLine());
}

void InterpretJobFiles() {
  for (int i = 1; i <= Job.count; ++i) {
    InterpretJobFile(i);
    CloseByteFile(Job.files[i - 1].file);
  }
}

// The counting pass: the pens in use, nothing written or stored. Over the
// last file, without a screen to draw on, the labels, arcs, fills and
// clipped lines after the page's first mark are not drawn: the state they
// would leave goes nowhere, as the output pass starts afresh.
void CountPens() {
  for (int i = 1; i <= Job.count; ++i) {
    PenSelectionsOnly = i == Job.count && !PreviewRequested && !DrawnExtent.on;
    InterpretJobFile(i);
  }
  PenSelectionsOnly = false;
}

void PrintPage(const std::string& name, bool relative) {
  const std::string size = PlotSizeLine(DeskJetJob.extent);
  ConsoleWriteLine(size);
  WriteLogLine(Log, size);
  // The store has filed its vectors by row as they came.
  ConsoleWriteLine("Sorting " + std::to_string(Vectors.count) + " vectors...");
  if (!PrepareDeskJetBand()) {
    ConsoleWriteFailureLine("Not enough memory");
    EndRun(1);  // the page could not be made
  }
  SendDeskJetPage(name, relative);
  ConsoleWriteLine("Bitmap Output in " + name);
}

// One job, its answers from the dialog or from the command line (Answers).
void RunJob() {
  DeskJetJob.pclOutput = false;
  HpglOutput.on = false;
  if (Answers.asked) {
    DialogActive = true;
    StartGraphics();
    ReviewJob(DialogVariant::Printing);
    GraphicsClose();
    Answers.pcl = AskYesNo("Do you want PCL output? (Y/N) ");
    Answers.hpgl = AskYesNo("Do you want HP-GL output? (Y/N) ");
  } else if (Answers.preview) {
    PreviewCommandLinePage();
  }
  DialogActive = true;
  DeskJetJob.pclOutput = Answers.pcl;
  if (Answers.pcl || Answers.hpgl) {
    ClearUsedPens();
    LogPlacements(Log);
    ResetDeskJetPass();
    if (Answers.hpgl) OpenHpglOutput(&Log);
    CountPens();
    if (DeskJetJob.pclOutput) {
      AskPclDestination(Log);
      if (Answers.asked)
        RunPenDialog(Log);
      else
        SetPensFromCommandLine(Log);
    }
    DialogActive = false;
    ResetDeskJetPass();
    InterpretJobFiles();
    if (DeskJetJob.pclOutput) PrintPage(Answers.pclName, Answers.relative);
    if (HpglOutput.on) FinishHpglOutput();
  }
  DialogActive = false;
  DeskJetJob.pclOutput = false;
  ReleaseVectors();
  FreeBand(DeskJetBand);
  CloseJobFiles();
}

}  // namespace

namespace {

// round(0.295 u) of every 16-bit plotter unit u, made once: the sink takes
// four for every dot and draw.
struct DotTable {
  std::int16_t dots[65536];
};

const DotTable& Dots() {
  static const DotTable table = [] {
    DotTable made{};
    for (std::int32_t u = -32768; u <= 32767; ++u)
      made.dots[u + 32768] = static_cast<std::int16_t>(RoundToInt32(u * 0.295));
    return made;
  }();
  return table;
}

}  // namespace

void StoreVector(const PageSegment& s, int pen) {
  const PenEntry& entry = LookupPen(pen);
  // Rounded twice: to plotter units by the sink, to dots here.
  const std::int16_t* dots = Dots().dots + 32768;
  const PlotVector v{dots[s.x0], dots[s.y0], dots[s.x1], dots[s.y1],
                     static_cast<std::uint8_t>(WidenedThickness(entry.thickness, Plotter.selectedPenWidthMm)),
                     entry.colour};
  if (!StoreVectorRecord(v)) {
    ConsoleWriteFailureLine("Not enough memory");
    EndRun(1);  // the page could not be made
  }
}

void ResetDeskJetPass() {
  ResetPlotterState();
  ReleaseVectors();
  ResetExtent(DeskJetJob.extent);
}

DeskJetPlacement PlacementOfJob(bool relative) {
  DeskJetPlacement placement;
  placement.relative = relative;
  double minX = 1.0E20, minY = 1.0E20;
  for (int i = 1; i <= Job.count; ++i) {
    if (Job.files[i - 1].originX < minX) minX = Job.files[i - 1].originX;
    if (Job.files[i - 1].originY < minY) minY = Job.files[i - 1].originY;
  }
  placement.minOriginX = minX;
  placement.minOriginY = minY;
  placement.minX = DeskJetJob.extent.minX;
  placement.minY = DeskJetJob.extent.minY;
  return placement;
}

void PlaceDeskJetBand() {
  DeskJetBand.firstRow = 0;
  DeskJetBand.lastRow = DeskJetBand.bandRows - 1;
}

// Three blocks (one per plane) at a time, at most the four rows of blocks
// the band's table holds.
bool PrepareDeskJetBand() {
  const std::size_t blocks = LargestFreeBlock() / BandBlockBytes;
  std::size_t perPlane = blocks / 3;
  if (perPlane > MaxDeskJetBlocksPerPlane) perPlane = MaxDeskJetBlocksPerPlane;
  while (perPlane > 0 && !AllocateBand(DeskJetBand, 3, static_cast<int>(perPlane))) --perPlane;
  if (perPlane == 0) return false;
  PlaceDeskJetBand();
  PrepareStampMasks();
  return true;
}

void SendDeskJetPage(const std::string& name, bool relative) {
  PrintStoredPage(DeskJet{name, PlacementOfJob(relative)}, DeskJetBand, DrawDeskJetVector, UsableProcessors());
}

int RunTrindlex(int argc, char** argv) {
  int exitCode = 0;
  const CommandLineResult use = TakeCommandLine(argc, argv, TrindlexCommandLine, TrindlexInfo, exitCode);
  if (EndsAtOnce(use)) return exitCode;
  const bool dialog = use.use == CommandLineUse::Dialog;
  if (dialog) WriteBanner();
  RegisterAdapters();
  StartClock(Log);
  OpenRunLog(Log, dialog || TheCommandLine.logName.empty() ? "Trindle.LOG" : TheCommandLine.logName);
  if (dialog) {
    for (;;) {
      AskJobFiles(DialogVariant::Printing, &Log);
      if (Job.count < 1) break;
      RunJob();
    }
  } else {
    // Every page into the one output of the run.
    Printer.heldForRun = true;
    HpglOutputHeld = true;
    for (const std::vector<PlotArgument>& page : TheCommandLine.pages) {
      OpenCommandLinePage(page, &Log);
      RunJob();
    }
    ReleasePrinter();
    ReleaseHpglOutput();
  }
  CloseRunLog(Log);
  ReportElapsedTime(Log, "Elapsed time: ");
  return 0;
}
