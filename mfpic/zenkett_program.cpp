// The program flow of Zenkett: one METAFONT file per run, one character per
// accepted page, all inside one MFPIC environment.
#include "frontend/command_line_run.h"
#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "mfpic/zenkett.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/program_info.h"

MetafontOutput Metafont;


namespace {

constexpr ProgramInfo ZenkettInfo{
    "zenkett",
    "Usage: zenkett\n"
    "       zenkett [OPTION]... -o FILE PLOT[@SCALE,ANGLE,X,Y]... [--page PLOT...]...\n"
    "Converts HP-GL plots into METAFONT source for the MFPIC macros: every composed\n"
    "page of up to four plot files becomes one METAFONT character.\n"
    "\n"
    "Without arguments everything is asked at the console: the output file (type .MF;\n"
    "its run log is named after it, type .LOG), then per page the plot files\n"
    "(default type .PLT), their scale, rotation and origin and a preview. Answers\n"
    "may come from a pipe or a file, one per line.\n"
    "\n"
    "With plot files nothing is asked: every page is converted. Up to four plots\n"
    "make a page, each at SCALE % of full size, turned ANGLE degrees counter-\n"
    "clockwise, its origin at X,Y cm; - is standard input.\n"
    "  -o FILE               the METAFONT file (.MF added without a point), - standard output\n"
    "  --page                the plots after it go on the next page (the next character)\n"
    "  --fit                 scale and move each plot so that its drawing fills the page\n"
    "  --pen N=W             pen N (1..8) draws W mm wide (default 0.3)\n"
    "  --pens W1,...,W8      the widths of pens 1, 2, ... in mm\n"
    "  --log FILE            the run log (default: the METAFONT file's name, type .LOG)\n"
    "  --preview             show each page on the screen before it is written\n"
    "  --progress            progress lines on standard error even when it is no terminal\n"
    "  -q, --quiet           nothing but errors on standard error\n",
    ComposingExitStatus};

}  // namespace

namespace {

RunLog Log;

void WriteBanner() {
  ConsoleWriteLine("Zenkett -- Version 2.0b");
  ConsoleWriteLine("Program for converting HP-GL files into MF files for");
  ConsoleWriteLine("processing with the MFPIC macros.");
  ConsoleWriteLine();
}

void WriteMfHeader() {
  TextFile& mf = Metafont.file;
  WriteTextLine(mf, "mag:=1000/1000; input graphbase.mf; code:=64;");
  WriteTextLine(mf, "mfpicenv;");
  WriteTextLine(mf, "interim hdwdr:=1; interim hdten:=1;");
  WriteTextLine(mf, "interim penwd:=0.5pt;");
  WriteTextLine(mf, "pickup pencircle scaled penwd;");
}

// The end of the MFPIC environment and of the METAFONT program; both files
// are complete (the METAFONT file in place of an old one) before the
// console names either of them.
void CloseOutputs() {
  WriteTextLine(Metafont.file, "endmfpicenv;");
  WriteTextLine(Metafont.file, "end.");
  CloseTextFile(Metafont.file);
  CloseRunLogFile(Log);
}

// A plot file that the dialog cannot open ends the run: the pages accepted
// so far still make a METAFONT file that compiles. A plot that names the
// METAFONT file itself was to be read, not replaced: that file stays as it
// was, and the new one goes.
void EndOnRefusedPlot(const ByteFile& refused) {
  if (refused.openError == PlotIsARunOutput &&
      SameFile(IdentityOfName(refused.name), IdentityOfName(Metafont.file.target))) {
    DiscardTextFile(Metafont.file);
    CloseRunLogFile(Log);
    return;
  }
  CloseOutputs();
}

bool AskForOutput() {
  ConsoleWrite("Do you want MFPIC output? (Y/N) ");
  return IsYes(ConsoleReadLine());
}

// A run from the command line: every page is accepted, with the pen widths
// of the options (mm), 0.3 mm where none is given.
void RunCommandLinePages() {
  constexpr double DefaultWidthMm = 0.3;
  for (int n = 1; n <= MfPenCount; ++n) {
    const PenArgument& given = TheCommandLine.pens[static_cast<std::size_t>(n - 1)];
    Metafont.penWidths[n - 1] = (given.given ? given.thickness : DefaultWidthMm) * MfPointsPerCm / 10;
  }
  for (const std::vector<PlotArgument>& page : TheCommandLine.pages) {
    OpenCommandLinePage(page, nullptr);
    if (Answers.preview) PreviewCommandLinePage();
    // The text-mode pass that measures the page, as after the dialog.
    DialogActive = true;
    PreviewRequested = false;
    ReprocessJob();
    DialogActive = false;
    WriteMfPage(Log);
    CloseJobFiles();
  }
}

const CommandLineRules ZenkettCommandLine{"zenkett", MfPenCount, false, nullptr, true, 0, false};

}  // namespace

int RunZenkett(int argc, char** argv) {
  int exitCode = 0;
  const CommandLineResult use = TakeCommandLine(argc, argv, ZenkettCommandLine, ZenkettInfo, exitCode);
  if (EndsAtOnce(use)) return exitCode;
  if (use.use == CommandLineUse::Run) {
    RegisterAdapters();
    const std::string& output = TheCommandLine.output;
    Metafont.name = NamesStandardOutput(output) ? output : CompleteMfName(output);
    CreateReplacingTextFile(Metafont.file, Metafont.name);
    WriteTextInBlocks(Metafont.file, MfLineRecordText);
    WriteMfHeader();
    const std::string logName = !TheCommandLine.logName.empty() ? TheCommandLine.logName
                                : NamesStandardOutput(output) ? "zenkett.LOG"
                                                              : LogNameFor(Metafont.name);
    OpenRunLog(Log, logName);
    StartClock(Log);
    RunCommandLinePages();
    CloseOutputs();
    ConsoleWriteLine("Output in " + Metafont.name);
    NameRunLog(Log);
    ReportElapsedTime(Log, "Elapsed time: ");
    return 0;
  }
  WriteBanner();
  RegisterAdapters();
  ConsoleWrite("Output filespec? [.MF] ");
  Metafont.name = CompleteMfName(ConsoleReadLine());
  // Written under a temporary name until the run ends: a run that stops
  // on the way leaves an old file of that name as it was.
  CreateReplacingTextFile(Metafont.file, Metafont.name);
  WriteTextInBlocks(Metafont.file, MfLineRecordText);
  WriteMfHeader();
  OpenRunLog(Log, LogNameFor(Metafont.name));
  StartClock(Log);
  for (;;) {
    ByteFile refused;
    if (!AskJobFiles(DialogVariant::Converter, nullptr, &refused)) {
      EndOnRefusedPlot(refused);
      return 1;  // the page asked for cannot be made
    }
    if (Job.count <= 0) break;
    DialogActive = true;
    StartGraphics();
    ReviewJob(DialogVariant::Converter, ReprocessJob);
    GraphicsClose();
    DialogActive = false;
    if (AskForOutput()) WriteMfPage(Log);
    CloseJobFiles();
  }
  CloseOutputs();
  ConsoleWriteLine("Output in " + Metafont.name);
  NameRunLog(Log);
  ReportElapsedTime(Log, "Elapsed time: ");
  return 0;
}
