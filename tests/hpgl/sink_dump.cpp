// Writes every sink call, pen selection, console line and pass-through byte
// of the interpreter on standard output, reals in %a, so that two builds of
// the interpreter can be compared byte for byte on any set of plots:
//
//   hpgl_sink_dump [--variants] [--shifts N] [--random N] FILE...
//
// --variants  runs each file with several interpreter variants (pass-through,
//             VS, pen-up moves, circle moves, the dialog flag)
// --shifts N  runs the first 4 N bytes of each file again behind 1..N fillers
//             placed so that the reader's block boundary falls into each of
//             its first N bytes
// --random N  interprets N generated plots of numbers in many spellings
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hpgl/hpgl.h"

InterpreterVariant Variant{};

namespace {

void DumpState(const char* tag) {
  const PlotterState& s = Plotter;
  std::printf("%s pen %a %a pending %a %a down %d rel %d lt %d pat %a %a %d %d %d %d %a"
              " label %a %a carriage %a %a sym %d %d window %a %a %a %a\n",
              tag, s.penX, s.penY, s.pendingX, s.pendingY, s.penDown, s.relativePlot, s.lineType,
              s.pattern.patternPercent, s.pattern.patternLength, s.pattern.element, s.pattern.elementCount,
              static_cast<int>(s.pattern.repeat), s.pattern.sinkKind, s.pattern.position, s.labelOriginX,
              s.labelOriginY, s.carriageX, s.carriageY, s.symbolMode, s.symbolCode, s.windowCentreX,
              s.windowCentreY, s.windowHalfWidth, s.windowHalfHeight);
}

}  // namespace

void LineSink(double x, double y, int kind) {
  std::printf("L %a %a %d from %a %a lt %d\n", x, y, kind, Plotter.penX, Plotter.penY, Plotter.lineType);
}

void SelectPen() { std::printf("SP %d\n", Plotter.penNumber); }

namespace {

ByteFile PlotFile;

void Interpret(const std::string& bytes, const std::string& title) {
  std::printf("== %s (%zu bytes)\n", title.c_str(), bytes.size());
  if (ftruncate(PlotFile.fd, 0) != 0) std::abort();
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = pwrite(PlotFile.fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  SetInputFile(&PlotFile);
  ResetPlotterState();
  InterpretFile();
  DumpState("END");
}

struct NamedVariant {
  const char* name;
  InterpreterVariant variant;
  bool outputOn, dialog;
};

// The variants of the programs and a few more combinations.
const NamedVariant Variants[] = {
    {"plain", {false, false, false, false, false, false, PrinterDotUnits}, false, false},
    {"printing", {true, true, true, false, false, true, PrinterDotUnits}, true, false},
    {"printing-dialog", {true, true, true, false, false, true, PrinterDotUnits}, true, true},
    {"viewer", {false, false, false, false, true, false, PrinterDotUnits}, false, false},
    {"passthrough-always", {true, false, true, false, true, true, PrinterDotUnits}, true, true},
};

// Numbers in many spellings, separators and instructions: the generated
// plots reach every edge of the number reader and of the skips.
std::string RandomPlot(std::uint64_t& state) {
  auto next = [&state](unsigned limit) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state >> 33) % limit);
  };
  static const char* const instructions[] = {"PA", "PR", "PU", "PD", "pa", "pd", "SP", "LT",
                                             "SC", "IP", "IW", "TL", "SM", "VS", "CI", "AA",
                                             "AR", "DI", "SI", "XT", "YT", "LB", "IN", "DF"};
  static const char* const separators[] = {",", " ", ";", ", ", " ,", "\n", "\r\n", "\t", "", "-",
                                           "+", ",-", " -", ",+", "--", "+-", "-+", ",,", "#", "\x1b"};
  std::string text;
  const unsigned items = 1 + next(60);
  if (next(4) == 0) text += "SC0,1000,0,800;";
  for (unsigned i = 0; i < items; ++i) {
    const char* instruction = instructions[next(sizeof instructions / sizeof *instructions)];
    text += instruction;
    if (std::strcmp(instruction, "LB") == 0) {
      text += "AB\x03";
      continue;
    }
    const unsigned numbers = next(7);
    for (unsigned k = 0; k < numbers; ++k) {
      if (k > 0 || next(3) == 0) text += separators[next(sizeof separators / sizeof *separators)];
      const unsigned form = next(10);
      const unsigned digits = form < 6 ? 1 + next(5) : 1 + next(20);
      // Forms 7 to 9 put a point (or two, in form 9) before one of the digits or after the last.
      const unsigned pointAt = form >= 7 ? next(digits + 1) : digits + 1;
      const char* point = form == 9 && next(2) ? ".." : ".";
      for (unsigned d = 0; d <= digits; ++d) {
        if (d == pointAt) text += point;
        if (d < digits) text += static_cast<char>('0' + (next(5) == 0 ? 0 : next(10)));
      }
    }
    if (next(3)) text += separators[next(sizeof separators / sizeof *separators)];
  }
  if (next(2)) text.resize(next(static_cast<unsigned>(text.size()) + 1));  // ends anywhere
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  bool variants = false;
  int shifts = 0, randomPlots = 0;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--variants")
      variants = true;
    else if (arg == "--shifts" && i + 1 < argc)
      shifts = std::atoi(argv[++i]);
    else if (arg == "--random" && i + 1 < argc)
      randomPlots = std::atoi(argv[++i]);
    else
      files.push_back(arg);
  }
  PlotFile.fd = memfd_create("plot", 0);
  PlotFile.name = "DUMP.PLT";
  if (PlotFile.fd < 0) {
    std::perror("memfd_create");
    return 1;
  }
  HpglOutput.file.stream = stdout;
  HpglOutput.file.name = "stdout";

  auto runAllVariants = [&](const std::string& bytes, const std::string& title) {
    const int count = variants ? int(sizeof Variants / sizeof *Variants) : 1;
    for (int v = 0; v < count; ++v) {
      Variant = Variants[v].variant;
      HpglOutput.on = Variants[v].outputOn;
      DialogActive = Variants[v].dialog;
      Interpret(bytes, title + " [" + Variants[v].name + "]");
    }
  };

  for (const std::string& name : files) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", name.c_str());
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    runAllVariants(bytes, name);
    // Fillers that no instruction reads, so that the block boundary moves
    // through the file's first bytes (the rest of the file adds nothing).
    const std::string head = bytes.substr(0, static_cast<std::size_t>(4 * shifts));
    for (int shift = 1; shift <= shifts && shift <= int(head.size()); ++shift)
      runAllVariants(std::string(InputBlockSize - shift, ' ') + head, name + " shifted " + std::to_string(shift));
  }
  std::uint64_t state = 12345;
  for (int i = 0; i < randomPlots; ++i) {
    const std::string plot = RandomPlot(state);
    runAllVariants(plot, "random " + std::to_string(i));
    runAllVariants(std::string(InputBlockSize - 1 - (i % 40), ' ') + plot, "random shifted " + std::to_string(i));
  }
  std::fflush(stdout);
  return 0;
}
