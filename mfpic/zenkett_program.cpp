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
  CreateTextFile(Metafont.file, Metafont.name);
  WriteMfHeader();
  OpenRunLog(Log, LogNameFor(Metafont.name));
  StartClock(Log);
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
  WriteTextLine(Metafont.file, "endmfpicenv;");
  WriteTextLine(Metafont.file, "end.");
  // Both files are complete before the console names them: a failed close
  // ends the run without naming either.
  CloseTextFile(Metafont.file);
  CloseRunLogFile(Log);
  ConsoleWriteLine("Output in " + Metafont.name);
  NameRunLog(Log);
  ReportElapsedTime(Log, "Elapsed time: ");
  return 0;
}
