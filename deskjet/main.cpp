// Trindlex: prints composed HP-GL pages on an HP DeskJet.
#include "../platform/program_info.h"
#include "trindlex.h"

namespace {

constexpr ProgramInfo Trindlex{
    "trindlex",
    "Usage: trindlex [--help | --version]\n"
    "Prints composed HP-GL pages on an HP DeskJet as three-plane colour PCL raster\n"
    "graphics at 300 dots per inch, and on request writes the composed page as one\n"
    "new HP-GL file.\n"
    "\n"
    "Everything else is asked at the console: per page up to four plot files\n"
    "(default type .PLT), their scale, rotation and origin, a preview, the pens'\n"
    "thickness and colour and the PCL output file or device. The run log is\n"
    "Trindle.LOG. Answers may come from a pipe or a file, one per line.\n"};

}  // namespace

int main(int argc, char** argv) {
  // The DeskJet program takes no command line; only the two usual questions.
  if (AnswerInfoRequest(InfoRequestOf(argc, argv), Trindlex)) return 0;
  return RunTrindlex();
}
