#include "laserjet/laser_job.h"

#include <cstring>

#include "frontend/command_line_run.h"
#include "frontend/hpgl_output_file.h"
#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "laserjet/laser_drawing.h"
#include "laserjet/laser_pcl.h"
#include "platform/console.h"
#include "platform/end_of_run.h"
#include "platform/format.h"
#include "platform/graphics.h"
#include "print/pcl_output_questions.h"
#include "print/printer_stream.h"

LaserJob Laser;

CommandLineRules LaserCommandLineRules(const char* programName) {
  return {programName, LaserPenCount, true, nullptr, false, 255, true};
}

bool ReadLaserCommandLine(const CommandLineResult& use, const char* programName) {
  Laser.previewEnabled = use.dosPreview;
  if (use.use != CommandLineUse::ShortUsage) return true;
  ConsoleWriteLine(std::string("Usage:  ") + programName + " [o]");
  ConsoleWriteLine();
  ConsoleWriteLine("where [o] = /v for previewing");
  return false;
}

void RunLaserJobDialog() {
  DialogActive = true;
  if (Laser.previewEnabled) StartGraphics();
  ReviewJob(Laser.previewEnabled ? DialogVariant::LaserJetPreview : DialogVariant::LaserJetNoPreview);
  if (Laser.previewEnabled) GraphicsClose();
  DialogActive = false;
}

void RunLaserJobs(RunLog& log, void (*runJob)()) {
  if (!Answers.asked) {
    // Every page into the one output of the run.
    Printer.heldForRun = true;
    HpglOutputHeld = true;
    for (const std::vector<PlotArgument>& page : TheCommandLine.pages) {
      Laser.pclOutput = false;
      HpglOutput.on = false;
      OpenCommandLinePage(page, &log);
      if (Answers.preview) PreviewCommandLinePage();
      runJob();
      CloseJobFiles();
    }
    ReleasePrinter();
    ReleaseHpglOutput();
    return;
  }
  for (;;) {
    Laser.pclOutput = false;
    HpglOutput.on = false;
    AskJobFiles(DialogVariant::Printing, &log);
    if (Job.count <= 0) return;
    RunLaserJobDialog();
    runJob();
    CloseJobFiles();
  }
}

namespace {

bool AskYesNo(const std::string& question) {
  ConsoleWrite(question);
  return IsYes(ConsoleReadLine());
}

}  // namespace

bool AskLaserOutputs(bool& hpgl) {
  if (Answers.asked) {
    Answers.pcl = AskYesNo("Do you want PCL output? (Y/N) ");
    Answers.hpgl = AskYesNo("Do you want HP-GL output? (Y/N) ");
  }
  Laser.pclOutput = Answers.pcl;
  hpgl = Answers.hpgl;
  return Laser.pclOutput || hpgl;
}

void AskLaserPrintSettings(RunLog& log) {
  AskPclDestination(log);
  Laser.pclName = Answers.pclName;
  Laser.relative = Answers.relative;
  for (int n = 1; n <= LaserPenCount; ++n) {
    long answer = LaserDefaultThickness;
    if (Answers.asked) {
      ConsoleWrite("Line thickness (1..9) for pen #" + FormatInteger(n) + "? ");
      answer = ConsoleReadInteger();
    } else if (const PenArgument& given = TheCommandLine.pens[static_cast<std::size_t>(n - 1)]; given.given) {
      answer = static_cast<long>(given.thickness);
    }
    // The low 8 bits of the answer, as a signed value.
    const auto low = static_cast<std::uint8_t>(static_cast<unsigned long>(answer) & 0xFFu);
    Laser.penThickness[n - 1] = static_cast<std::int8_t>(low);
    WriteLogLine(log, "Pen #" + FormatInteger(n, 2) + " ==> " + FormatInteger(Laser.penThickness[n - 1], 2));
  }
}

int LaserPenThickness(int penNumber) {
  const int slot = penNumber > 0 ? (penNumber - 1) % LaserPenCount : ((penNumber % LaserPenCount) + LaserPenCount) % LaserPenCount;
  return Laser.penThickness[slot];
}

void SetLaserStartPosition(const PlotExtent& extent) {
  SetExpectedPosition(Laser.relative, LaserRow(extent.minX), LaserColumn(extent.minY));
}

void LaserSelectPen() {
  if (DialogActive) {
    if (PreviewRequested) PreviewColour();
    return;
  }
  if (HpglOutput.on) WriteHpglPen(Plotter.penNumber);
  if (Plotter.penNumber > 0) Plotter.penNumber = static_cast<std::int16_t>((Plotter.penNumber - 1) % LaserPenCount + 1);
  Variant.fillSpacing = PrinterFillSpacingForPen(LaserPenThickness(Plotter.penNumber));
}

void LaserOutOfMemory(RunLog& log, const std::string& line) {
  ConsoleWriteFailureLine(line);
  WriteLogLine(log, line);
  CloseRunLogFile(log);
  EndRun(1);  // the page could not be made
}
