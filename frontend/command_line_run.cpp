#include "frontend/command_line_run.h"

#include <algorithm>

#include "frontend/job_answers.h"
#include "frontend/job_dialog.h"
#include "frontend/page_mapping.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/end_of_run.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/graphics.h"
#include "platform/program_info.h"
#include "platform/runtime_error.h"

CommandLineRun TheCommandLine;

CommandLineResult TakeCommandLine(int argc, char** argv, const CommandLineRules& rules, const ProgramInfo& info,
                                  int& exitCode) {
  const CommandLineResult result = ReadCommandLine(argc, argv, rules, TheCommandLine);
  exitCode = 0;
  switch (result.use) {
    case CommandLineUse::Help:
      AnswerInfoRequest(InfoRequest::Help, info);
      break;
    case CommandLineUse::Version:
      AnswerInfoRequest(InfoRequest::Version, info);
      break;
    case CommandLineUse::Mistake:
      WriteUsageMistake(rules, result.mistake);
      exitCode = UsageErrorExit;
      break;
    case CommandLineUse::Run:
      StartCommandLineRun(TheCommandLine);
      break;
    case CommandLineUse::Dialog:
    case CommandLineUse::ShortUsage:
      break;
  }
  return result;
}

void StartCommandLineRun(const CommandLineRun& run) {
  // Standard output is the page's when it is "-", and a script's anyway:
  // the console's lines go to standard error, where a person may read them.
  const bool shown = !run.quiet && (run.progress || StandardErrorIsTerminal());
  ConsoleSendTextTo(shown ? ConsoleText::StandardError : ConsoleText::Nowhere);
  ReportOnStandardOutput(false);
  TakeDashAsStandardOutput(true);
  StandardInputPlotAllowed = true;
  Answers = JobAnswers{};
  Answers.asked = false;
  Answers.pcl = !run.output.empty();
  Answers.pclName = run.output;
  Answers.relative = run.relative;
  Answers.modeTyped = run.relative ? "R" : "A";
  Answers.hpgl = !run.hpglOutput.empty();
  Answers.hpglName = run.hpglOutput;
  Answers.preview = run.preview;
  Answers.fit = run.fit;
}

void OpenCommandLinePage(const std::vector<PlotArgument>& page, RunLog* log) {
  Job.count = static_cast<std::int8_t>(std::min<std::size_t>(page.size(), MaxJobFiles));
  if (log != nullptr) WriteLogLine(*log, FormatInteger(Job.count, 4) + " files on one page.");
  for (int i = 1; i <= Job.count; ++i) {
    const PlotArgument& plot = page[static_cast<std::size_t>(i - 1)];
    JobFile& entry = Job.files[i - 1];
    std::string spec;
    if (!OpenJobFileAsGiven(entry, plot.name, spec)) {
      // It opened when the command line was read; it went since.
      ConsoleWriteFailureLine("Error opening file");
      if (entry.file.openError != 0)
        WritePlotOpenFailureLine(entry.file);
      else
        WriteErrorLine("'" + plot.name + "': the plot has no such page");
      EndRun(1);
    }
    if (log != nullptr) WriteLogLine(*log, spec);
    entry.scale = plot.scale;
    entry.rotation = plot.rotation;
    entry.originX = plot.originX;
    entry.originY = plot.originY;
    entry.name = spec;
  }
  if (Answers.fit) FitJobPlots();
}

void FitJobPlots() {
  const bool dialogWas = DialogActive, previewWas = PreviewRequested;
  DialogActive = true;  // the sinks write and store nothing
  PreviewRequested = false;
  for (int i = 1; i <= Job.count; ++i) {
    JobFile& entry = Job.files[i - 1];
    entry.scale = 1;
    entry.originX = entry.originY = 0;
    DrawnExtent = PageMeasure{};
    DrawnExtent.on = true;
    SetPageTransform(i);
    SetInputFile(&entry.file);
    ResetPlotterState();
    InterpretFile();
    DrawnExtent.on = false;
    if (!DrawnExtent.any) continue;  // nothing drawn: nothing to fit
    const double width = DrawnExtent.maxX - DrawnExtent.minX, height = DrawnExtent.maxY - DrawnExtent.minY;
    double scale = 1;
    if (width > 0 && height > 0)
      scale = std::min(PageLengthX / width, PageWidthY / height);
    else if (width > 0)
      scale = PageLengthX / width;
    else if (height > 0)
      scale = PageWidthY / height;
    // The placement turns and scales about the plot's origin, so the
    // drawing's centre moves to scale x centre: the origin puts that at the
    // page's centre.
    entry.scale = scale;
    entry.originX = (PageLengthX / 2.0 - scale * (DrawnExtent.minX + DrawnExtent.maxX) / 2) / UnitsPerCm;
    entry.originY = (PageWidthY / 2.0 - scale * (DrawnExtent.minY + DrawnExtent.maxY) / 2) / UnitsPerCm;
  }
  DrawnExtent = PageMeasure{};
  DialogActive = dialogWas;
  PreviewRequested = previewWas;
}

void PreviewCommandLinePage() {
  DialogActive = true;
  StartGraphics();
  PreviewRequested = true;
  DrawJobPreview();
  for (;;) {
    const int key = ConsoleAwaitKey();
    if (key == 13 || key == 27 || key < 0) break;
  }
  PreviewRequested = false;
  GraphicsClose();
  DialogActive = false;
}
