#include "viewer/mirtan.h"

#include "hpgl/hpgl.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/picture_output.h"
#include "platform/program_info.h"
#include "viewer/mirtan.h"

std::string CompleteViewerSpec(const std::string& spec) {
  return spec.find('.') == std::string::npos ? spec + ".PLT" : spec;
}

namespace {

void PrintUsage() {
  ConsoleWriteLine("Mirtan -- Version 1.0a -- shows a HP-GL plot on the screen");
  ConsoleWriteLine();
  ConsoleWriteLine("Usage: Mirtan <filespec>");
  ConsoleWriteLine("       where <filespec> contains a HP-GL image.");
  ConsoleWriteLine("       File type of .PLT is assumed");
}

constexpr ProgramInfo Mirtan{
    "mirtan",
    "Usage: mirtan FILE\n"
    "Shows the HP-GL plot FILE on the graphics screen until a key is pressed.\n"
    "A name without a point is tried as typed, then with the file type .PLT;\n"
    "- reads the plot from standard input. --help and --version count only when\n"
    "no plot file of that name opens. A plot of several pages (PG) shows its\n"
    "first page, and the key n the next one; FILE#N shows page N.\n"};

void StartViewerGraphics(const std::string& plotName) {
  ConsoleRouteToGraphics(true);
  RegisterBuiltInAdapters();
  // The window's title names the plot, without its folders.
  StartGraphicsScreen({"Mirtan - " + plotName.substr(plotName.find_last_of('/') + 1), false, ""});
  SetUpViewerScreen();
  if (GraphicsShownNowhere() && StandardErrorIsTerminal())
    WriteErrorLine("no display: the plot is drawn in memory only and not shown; press a key to end");
}

// NAME#N where no file of the whole name opens: page N of the file NAME.
// The failure reported is the whole name's.
bool OpenPlotPage(ByteFile& plot, const std::string& typed, std::string& spec, int& page) {
  std::string name;
  if (!SplitPageSuffix(typed, name, page)) return false;
  std::string nameSpec = CompleteViewerSpec(name);
  ByteFile pageFile;
  if (!OpenPlotFile(pageFile, nameSpec)) return false;
  CloseByteFile(plot);
  plot = std::move(pageFile);
  spec = nameSpec;
  return true;
}

// The file can be read to its end again: a plain file, no pipe or device.
bool ReadableAgain(const std::string& spec) {
  ByteFile probe;
  std::string name = spec;
  if (!OpenPlotFile(probe, name, PlotReading::Repeatedly)) return false;
  CloseByteFile(probe);
  return true;
}

}  // namespace

bool ShowNextViewerPage(const std::string& spec) {
  if (!ReadableAgain(spec)) return false;
  if (CountPlotPages() <= ShownPage) return false;
  ++ShownPage;
  GraphicsSetMode(GraphicsMode());  // a clear screen
  SetUpViewerScreen();
  ResetPlotterState();
  InterpretFile();
  return true;
}

int RunViewer(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return 0;
  }
  static ByteFile plot;
  std::string spec = argv[1];
  int page = 1;
  // "-" is standard input; a name is tried as typed before the default
  // extension is added to it.
  bool opened = spec == "-" ? OpenStandardInputPlot(plot) : spec.find('.') == std::string::npos && OpenByteFile(plot, spec);
  if (!opened && spec != "-") {
    spec = CompleteViewerSpec(argv[1]);
    opened = OpenPlotFile(plot, spec) || OpenPlotPage(plot, argv[1], spec, page);
  }
  if (!opened) {
    if (AnswerInfoRequest(InfoRequestOf(argv[1]), Mirtan)) return 0;
    ConsoleWriteLine("Error opening file");
    WritePlotOpenFailureLine(plot);
    return 1;  // the plot could not be shown
  }
  if (spec == "-") ConsoleTakeInputFromTerminal();  // the key comes from the terminal
  SetInputFile(&plot);
  if (page > 1 && ReadableAgain(spec)) {
    if (const int pages = CountPlotPages(); pages < page) {
      ConsoleWriteLine(spec + " holds " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
                       ": there is no page " + std::to_string(page) + ".");
      return 0;
    }
  }
  StartReading();
  ResetPlotterState();
  StartViewerGraphics(spec);
  ShownPage = page;
  InterpretFile();
  // A PG ended the page: the key n shows the next one, any other key ends.
  while (PlotPages.ended) {
    const int key = ConsoleAwaitKey();
    if ((key != 'n' && key != 'N') || !ShowNextViewerPage(spec)) {
      CloseByteFile(plot);
      GraphicsClose();
      return 0;
    }
  }
  CloseByteFile(plot);
  if (!ConsoleKeyPressed()) ConsoleAwaitKey();
  GraphicsClose();
  return 0;
}
