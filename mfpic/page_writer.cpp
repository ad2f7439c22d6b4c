// One accepted page: its character in the METAFONT file, its lines in the
// run log. The size comes from the last reprocessing pass; the output pass
// lets every file after the first inherit the state the file before left.
#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "mfpic/zenkett.h"
#include "platform/console.h"
#include "platform/format.h"

namespace {

void AskPenWidths() {
  for (int n = 1; n <= MfPenCount; ++n) {
    ConsoleWrite("Line thickness (pts) for pen #" + FormatInteger(n) + "? ");
    Metafont.penWidths[n - 1] = ConsoleReadReal();
  }
}

void LogPage(RunLog& log) {
  WriteLogLine(log, FormatInteger(Job.count, 4) + " files on one page.");
  for (int i = 1; i <= Job.count; ++i) {
    const JobFile& entry = Job.files[i - 1];
    WriteLogLine(log, entry.name);
    WriteLogLine(log, "Scaling factor = " + FormatReal(entry.scale, 6, 3));
    WriteLogLine(log, "Angle of rotation = " + FormatReal(entry.rotation, 6, 3) + " degrees");
    WriteLogLine(log, "Position of origin = (" + FormatReal(entry.originX, 5, 2) + "," +
                          FormatReal(entry.originY, 5, 2) + ") cm");
  }
  WriteLogLine(log, "Output in " + Metafont.name);
  for (int n = 1; n <= MfPenCount; ++n)
    WriteLogLine(log, "Pen #" + FormatInteger(n, 2) + " ==> " + FormatReal(Metafont.penWidths[n - 1], 6, 3));
}

}  // namespace

void WriteMfPage(RunLog& log) {
  MfExtent& extent = Metafont.extent;
  SettlePageBounds(extent);
  const double width = extent.xpos - extent.xneg;
  const double height = extent.ypos - extent.yneg;
  WriteTextLine(Metafont.file, BoundsLine(extent));
  WriteTextLine(Metafont.file, "beginchar(incr code,xscale*(xpos-xneg)*pt\\#,yscale*(ypos-yneg)*pt\\#,0);");
  WriteTextLine(Metafont.file, "setztr;");
  WriteTextLine(Metafont.file, "pickup pencircle scaled penwd;");
  if (Answers.asked) AskPenWidths();  // a command-line run set them already
  ResetPlotterState();
  LogPage(log);
  for (int i = 1; i <= Job.count; ++i) {
    InterpretJobFile(i);
    CloseByteFile(Job.files[i - 1].file);
  }
  WriteTextLine(Metafont.file, "endchar;");
  const std::string size = "Plot (Width,Height) = (" + FormatReal(width, 5, 2) + "," + FormatReal(height, 5, 2) + ") cm.";
  ConsoleWriteLine(size);
  WriteLogLine(log, size);
}
