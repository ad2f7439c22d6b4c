#include "pcl_output_questions.h"

#include "../platform/console.h"
#include "../platform/files.h"
#include "job_dialog.h"
#include "run_log.h"

PclDestination AskPclDestination(RunLog& log) {
  PclDestination destination;
  ConsoleWrite("Output filespec or device for PCL? ");
  destination.name = ConsoleReadLine().substr(0, FileSpecLength);
  // A page that would replace a plot file or another output of the run is
  // refused now, before the rest of the job is asked and computed.
  RefuseConflictingOutputName(destination.name);
  ConsoleWrite("Absolute page coords [A] or Relative (R)? ");
  const std::string mode = ConsoleReadLine();
  destination.relative = !mode.empty() && (mode[0] == 'R' || mode[0] == 'r');
  WriteLogLine(log, "Bitmap Output in " + destination.name);
  // The first character typed, as it was typed.
  WriteLogLine(log, "Mode = " + mode.substr(0, 1));
  return destination;
}
