#include "print/pcl_output_questions.h"

#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/run_log.h"
#include "platform/console.h"
#include "platform/files.h"
#include "print/printer_stream.h"

void AskPclDestination(RunLog& log) {
  if (Answers.asked) {
    ConsoleWrite("Output filespec or device for PCL? ");
    Answers.pclName = ConsoleReadLine().substr(0, FileSpecLength);
  }
  // A page that would replace a plot file or another output of the run is
  // refused now, before the rest of the job is asked and computed (the
  // later pages of a command-line run go into the output the first opened).
  const bool alreadyOpen = Printer.heldForRun && Printer.output.fd >= 0;
  if (!alreadyOpen && !NamesStandardOutput(Answers.pclName)) RefuseConflictingOutputName(Answers.pclName);
  if (Answers.asked) {
    ConsoleWrite("Absolute page coords [A] or Relative (R)? ");
    const std::string mode = ConsoleReadLine();
    Answers.relative = !mode.empty() && (mode[0] == 'R' || mode[0] == 'r');
    // The first character typed, as it was typed.
    Answers.modeTyped = mode.substr(0, 1);
  }
  WriteLogLine(log, "Bitmap Output in " + Answers.pclName);
  WriteLogLine(log, "Mode = " + Answers.modeTyped);
}
