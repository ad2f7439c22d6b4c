// hpgl-to-png PLOT PNG: draws a plot file as the viewer shows it, on the
// in-memory screen, and saves the screen as a PNG picture. Used to look at
// plots and at the stroke font without a display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hpgl/hpgl.h"
#include "platform/diagnostics.h"
#include "platform/end_of_run.h"
#include "platform/graphics.h"
#include "platform/program_info.h"
#include "viewer/mirtan.h"

namespace {

constexpr int ExitSaved = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr ProgramInfo HpglToPng{
    "hpgl-to-png",
    "usage: hpgl-to-png PLOT PNG\n"
    "Draws the HP-GL plot file PLOT as the viewer mirtan shows it, on the\n"
    "640 x 480 screen of 16 colours, and saves that screen as the PNG picture\n"
    "PNG (replaced when it exists). No display is used. The plot file is\n"
    "opened exactly as named; a plot of several pages (PG) gives its first\n"
    "page, and PLOT#N, where no file of that name opens, page N of PLOT.\n",
    "Exit status: 0 when the picture was saved, 1 when the plot cannot be\n"
    "opened, the screen cannot be started or the picture cannot be written,\n"
    "2 for a wrong command line.\n",
    "print"};

int DrawPlotToPng(int argc, char** argv) {
  // The flush decides the exit status, so help text that cannot be written, to a full disk for
  // instance, ends with 1.
  if (argc == 2 && AnswerInfoRequest(InfoRequestOf(argv[1]), HpglToPng))
    return std::fflush(stdout) == 0 ? ExitSaved : ExitFailed;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PLOT PNG\n", HpglToPng.command);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", HpglToPng.command);
    return ExitUsage;
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ByteFile plot;
  int page = 1;
  if (!OpenByteFile(plot, argv[1])) {
    // Kept before the second attempt can overwrite errno: the message gives the reason for the
    // name as typed.
    const int openError = errno;
    std::string name;
    // The suffix is tried only after the full name fails, so an existing file called A#2 is opened
    // itself; otherwise A#2 means page 2 of A.
    if (!SplitPageSuffix(argv[1], name, page) || !OpenByteFile(plot, name)) {
      WriteFileErrorLine("cannot open", argv[1], openError);
      return ExitFailed;
    }
  }
  Variant.stopOnKey = false;
  StartGraphicsScreen({});
  SetUpViewerScreen();
  SetInputFile(&plot);
  ResetPlotterState();
  // CountPlotPages takes no argument, so the input must be set by now. Asking for page 5 of a
  // 3-page plot reports "3 pages" and leaves before any PNG is written. Page 1 skips the count, so
  // a plot is never refused for it.
  if (page > 1) {
    if (const int pages = CountPlotPages(); pages < page) {
      WriteErrorLine("'" + std::string(argv[1]) + "': the plot holds " + std::to_string(pages) +
                     (pages == 1 ? " page" : " pages"));
      GraphicsClose();
      return ExitFailed;
    }
  }
  // Has to be set before InterpretFile runs, as the page is not passed to it.
  ShownPage = page;
  InterpretFile();
  // Clears what earlier calls left behind, so a non-zero value after a failed save is not a stale
  // one.
  errno = 0;
  bool saved = GraphicsSavePng(argv[2]);
  // Copied before GraphicsClose, whose own calls may change errno.
  const int saveError = errno;
  GraphicsClose();
  if (!saved) {
    // Zero means the save failed without a system error, so the message names the file but gives
    // no reason.
    if (saveError != 0) {
      WriteFileErrorLine("cannot write", argv[2], saveError);
    } else {
      WriteErrorLine("cannot write '" + std::string(argv[2]) + "'");
    }
    return ExitFailed;
  }
  return ExitSaved;
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(DrawPlotToPng, argc, argv); }
