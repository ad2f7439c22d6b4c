#include "frontend/job_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/job_answers.h"
#include "frontend/page_mapping.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/hpgl.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "platform/graphics.h"
#include "platform/picture_output.h"
#include "platform/runtime_error.h"

JobTable Job;
JobAnswers Answers;
bool PreviewRequested = false;
bool StandardInputPlotAllowed = false;

std::int8_t JobCountFromAnswer(long answer) {
  // Only the low byte of the answer counts, as a signed 8-bit number.
  const auto low = static_cast<std::uint8_t>(static_cast<unsigned long>(answer) & 0xFFu);
  std::int8_t count = static_cast<std::int8_t>(low);
  if (count > MaxJobFiles) count = MaxJobFiles;
  return count;
}

std::string CompleteFileSpec(const std::string& typed, int maxLength) {
  std::string spec = typed.substr(0, static_cast<std::size_t>(maxLength));
  if (spec.find('.') == std::string::npos) spec += ".PLT";
  return spec.substr(0, static_cast<std::size_t>(maxLength));
}

bool IsYes(const std::string& answer) { return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y'); }

bool OpenJobPlotFile(JobFile& entry, std::string& spec) {
  if (spec == "-" && StandardInputPlotAllowed) return OpenStandardInputPlot(entry.file);
  if (!OpenPlotFile(entry.file, spec, PlotReading::Repeatedly)) return false;
  if (NoteRunPlotFile(entry.file)) return true;
  CloseByteFile(entry.file);
  entry.file.name = spec;
  entry.file.openError = PlotIsARunOutput;
  return false;
}

namespace {

bool AskYesNo(const std::string& question) {
  ConsoleWrite(question);
  return IsYes(ConsoleReadLine());
}

// NAME#N where no file of the whole name opens: page N of the file NAME.
// The failure reported is the whole name's.
bool OpenJobPlotPage(JobFile& entry, const std::string& typed, std::string& spec) {
  std::string name;
  int page;
  if (!SplitPageSuffix(typed, name, page)) return false;
  std::string nameSpec = CompleteFileSpec(name, FileSpecLength);
  const ByteFile failure = entry.file;
  if (!OpenJobPlotFile(entry, nameSpec)) {
    entry.file = failure;
    return false;
  }
  entry.page = page;
  spec = nameSpec + "#" + FormatInteger(page);
  return true;
}

// Says how many pages a file of more than one holds and which is taken;
// false, with the reason on the console, when the page asked for is not
// there.
bool TakeJobFilePage(JobFile& entry, const std::string& name) {
  SetInputFile(&entry.file);
  // Page 1 of a file that cannot end a page is taken without a word: such a
  // file is not read through to count its pages.
  const int pages = entry.page == 1 && !InputMayEndAPage() ? 1 : CountPlotPages();
  if (entry.page > std::max(pages, 1)) {
    ConsoleBell();
    ConsoleWriteLine("Error opening file");
    ConsoleWriteLine(name + " holds " + FormatInteger(pages) + (pages == 1 ? " page" : " pages") +
                     ": there is no page " + FormatInteger(entry.page) + ".");
    return false;
  }
  if (pages > 1)
    ConsoleWriteLine(name + " holds " + FormatInteger(pages) + " pages; page " + FormatInteger(entry.page) +
                     " is taken" + (entry.page == 1 ? " (" + name + "#N takes page N)." : "."));
  return true;
}

// False when the converter gives up at a file it cannot take: its file as
// it failed is then in `refused`.
bool OpenJobFile(DialogVariant variant, RunLog* log, int number, ByteFile* refused) {
  JobFile& entry = Job.files[number - 1];
  for (;;) {
    ConsoleWrite("FileSpec #" + FormatInteger(number) + "? (.PLT) ");
    const std::string typed = ConsoleReadLine();
    std::string spec = CompleteFileSpec(typed, FileSpecLength);
    if (IsOpen(entry.file)) CloseByteFile(entry.file);
    entry.page = 1;
    if (OpenJobPlotFile(entry, spec) || OpenJobPlotPage(entry, typed, spec)) {
      // A page taken by NAME#N follows the name of the file that opened.
      if (!TakeJobFilePage(entry, entry.page > 1 ? spec.substr(0, spec.rfind('#')) : spec)) {
        CloseByteFile(entry.file);
        if (variant == DialogVariant::Converter) {
          if (refused != nullptr) *refused = entry.file;
          return false;  // the page asked for cannot be made
        }
        continue;
      }
      if (variant != DialogVariant::Converter && log != nullptr) WriteLogLine(*log, spec);
      entry.scale = 1.0;
      entry.rotation = 0;
      entry.originX = 0;
      entry.originY = 0;
      entry.name = spec;
      return true;
    }
    if (variant == DialogVariant::Converter) {
      // The converter gives up; the pages it accepted stay in a whole file.
      ConsoleWriteLine("Error opening file");
      WritePlotOpenFailureLine(entry.file);
      if (refused != nullptr) *refused = entry.file;
      return false;  // the page asked for cannot be made
    }
    ConsoleBell();
    ConsoleWriteLine("Error opening file");
    WritePlotOpenFailureLine(entry.file);
  }
}

void ShowPlacement(int number) {
  ConsoleWriteLine();
  for (const std::string& line : PlacementLines(number)) ConsoleWriteLine(line);
}

void BuildPageTransform(const JobFile& entry, Transform3& page) {
  PlacementTransform(entry.scale, entry.rotation, entry.originX, entry.originY, page);
}

// Every point the interpreter hands on (absolute plotter units, within
// twice the 16-bit range) lands on a finite page point: an answer such as
// an angle of 1e308 (whose radians overflow), an origin of 1e308 cm or a
// scale of 1e308 % gives infinite or undefined page points, which no
// output can hold.
bool PlacesEveryPointFinitely(const JobFile& entry) {
  Transform3 page;
  BuildPageTransform(entry, page);
  constexpr double Reach = 65536;
  for (int row = 0; row < 2; ++row) {
    const double* m = page.m[row];
    if (!std::isfinite(std::fabs(m[0]) * Reach + std::fabs(m[1]) * Reach + std::fabs(m[2]))) return false;
  }
  return true;
}

// A placement answer that leaves no finite page is refused as a malformed
// number is: typed at a terminal it is asked again (false), from a pipe or
// a file it ends the run with run-time error 106.
bool PlaceableAnswer(const JobFile& entry, const std::string& question) {
  if (PlacesEveryPointFinitely(entry)) return true;
  std::string shown = question;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  const std::string why = "the answer leaves no page that can be drawn (" + shown + ")";
  if (!ConsoleAnswersTyped()) RunTimeErrorExplained(InvalidNumericFormat, "invalid numeric format", why);
  WriteErrorLine(why);
  ConsoleBell();
  return false;
}

// Each answer replaces the refused one, so the questions before it stand.
void ChangePlacement(DialogVariant variant, int number) {
  JobFile& entry = Job.files[number - 1];
  const std::string scaleQuestion =
      variant == DialogVariant::Converter ? "Percentage of full-size?  " : "Percentage of full-size? ";
  do {
    ConsoleWrite(scaleQuestion);
    entry.scale = ConsoleReadReal() * 0.01;
  } while (!PlaceableAnswer(entry, scaleQuestion));
  const std::string angleQuestion = "Angle of rotation in degrees? (CCW) ";
  do {
    ConsoleWrite(angleQuestion);
    entry.rotation = ConsoleReadReal();
  } while (!PlaceableAnswer(entry, angleQuestion));
  const std::string originQuestion = "Position of origin in cm? (X<sp>Y) ";
  do {
    ConsoleWrite(originQuestion);
    const std::vector<double> origin = ConsoleReadReals(2);
    entry.originX = origin.size() > 0 ? origin[0] : 0;
    entry.originY = origin.size() > 1 ? origin[1] : 0;
  } while (!PlaceableAnswer(entry, originQuestion));
}

void DrawPreview() {
  DrawJobPreview();
  ConsoleReadLine();  // the user looks, then presses Enter
}

}  // namespace

void DrawJobPreview() {
  EnterPreviewScreen();
  const PreviewFillSpacing pixelFills(true);
  for (int i = 1; i <= Job.count; ++i) {
    SetPageTransform(i);
    SetInputJobFile(i);
    ResetPlotterState();
    InterpretFile();
  }
}

bool AskJobFiles(DialogVariant variant, RunLog* log, ByteFile* refused) {
  ConsoleWriteLine();
  ConsoleWriteLine("How many HP-GL filespec(s) do you want on one page?");
  ConsoleWrite("(Up to " + FormatInteger(MaxJobFiles) + ") -- (Enter <0> to stop): ");
  Job.count = JobCountFromAnswer(ConsoleReadInteger());
  if (Job.count > 0 && variant != DialogVariant::Converter && log != nullptr)
    WriteLogLine(*log, FormatInteger(Job.count, 4) + " files on one page.");
  for (int i = 1; i <= Job.count; ++i)
    if (!OpenJobFile(variant, log, i, refused)) return false;
  return true;
}

void ReviewJob(DialogVariant variant, void (*afterPreviewQuestion)()) {
  const bool withPreview = variant != DialogVariant::LaserJetNoPreview;
  for (;;) {
    if (withPreview) GraphicsTextMode();
    bool changed = false;
    for (int i = 1; i <= Job.count; ++i) {
      ShowPlacement(i);
      if (AskYesNo("Do you want to change any of these? (Y/N) ")) {
        changed = true;
        ChangePlacement(variant, i);
      }
    }
    if (!withPreview) {
      PreviewRequested = false;
      if (!changed) return;
      continue;
    }
    ConsoleWriteLine();
    PreviewRequested = AskYesNo("Do you want a preview? (Y/N) ");
    if (variant == DialogVariant::Converter) {
      if (afterPreviewQuestion != nullptr) afterPreviewQuestion();
    } else if (PreviewRequested) {
      DrawPreview();
    }
    if (!PreviewRequested) return;  // the round began in text mode
  }
}

void SetPageTransform(int fileNumber) { BuildPageTransform(Job.files[fileNumber - 1], PageTransform); }

std::vector<std::string> PlacementLines(int fileNumber) {
  const JobFile& entry = Job.files[fileNumber - 1];
  return {"For FileSpec #" + FormatInteger(fileNumber) + ":",
          "Scaling factor = " + FormatReal(entry.scale * 100, 6, 1) + "%",
          "Angle of rotation = " + FormatReal(entry.rotation, 6, 3) + " degrees",
          "Position of origin = (" + FormatReal(entry.originX, 5, 2) + "," + FormatReal(entry.originY, 5, 2) + ") cm"};
}

void LogPlacements(RunLog& log) {
  for (int i = 1; i <= Job.count; ++i)
    for (const std::string& line : PlacementLines(i)) WriteLogLine(log, line);
}

void InterpretJobFile(int fileNumber) {
  SetPageTransform(fileNumber);
  SetInputJobFile(fileNumber);
  ConsoleWriteLine("Reading HP-GL file #" + FormatInteger(fileNumber) + "...");
  InterpretFile();
}

void SetInputJobFile(int fileNumber) {
  SetInputFile(&Job.files[fileNumber - 1].file);
  ShownPage = Job.files[fileNumber - 1].page;
}

void CloseJobFiles() {
  for (JobFile& entry : Job.files)
    if (IsOpen(entry.file)) CloseByteFile(entry.file);
  ForgetFinishedOutputs();
}

bool OpenJobFileAsGiven(JobFile& entry, const std::string& given, std::string& spec) {
  if (IsOpen(entry.file)) CloseByteFile(entry.file);
  entry.page = 1;
  spec = given;
  if (!OpenJobPlotFile(entry, spec) && !OpenJobPlotPage(entry, given, spec)) return false;
  if (TakeJobFilePage(entry, entry.page > 1 ? spec.substr(0, spec.rfind('#')) : spec)) return true;
  CloseByteFile(entry.file);
  return false;
}
