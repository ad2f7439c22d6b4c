// The program flow of Zenkett: one METAFONT file per run, one character per
// accepted page, all inside one MFPIC environment.
#include "../platform/console.h"
#include "../platform/graphics.h"
#include "converter.h"
#include "job_dialog.h"
#include "preview.h"
#include "hpgl.h"
#include "run_log.h"

MetafontOutput Metafont;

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

// The dialog ends the run on a plot file that cannot be opened. A plot
// that names the METAFONT file itself was to be read, not replaced: that
// file stays as it was, and the new one goes.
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

}  // namespace

int RunZenkett() {
  WriteBanner();
  RegisterAdapters();
  ConsoleWrite("Output filespec? [.MF] ");
  Metafont.name = CompleteMfName(ConsoleReadLine());
  // Written under a temporary name until the run ends: a run that stops
  // on the way leaves an old file of that name as it was.
  CreateReplacingTextFile(Metafont.file, Metafont.name);
  WriteMfHeader();
  OpenRunLog(Log, LogNameFor(Metafont.name));
  StartClock(Log);
  // A plot file that cannot be opened ends the run in the dialog: the pages
  // accepted so far still make a METAFONT file that compiles.
  EndConverterOutput = EndOnRefusedPlot;
  for (;;) {
    AskJobFiles(DialogVariant::Converter, nullptr);
    if (Job.count <= 0) break;
    DialogActive = true;
    StartGraphics();
    ReviewJob(DialogVariant::Converter, ReprocessJob);
    GraphicsClose();
    DialogActive = false;
    if (AskForOutput()) WriteMfPage(Log);
    CloseJobFiles();
  }
  EndConverterOutput = nullptr;
  CloseOutputs();
  ConsoleWriteLine("Output in " + Metafont.name);
  NameRunLog(Log);
  ReportElapsedTime(Log, "Elapsed time: ");
  return 0;
}
