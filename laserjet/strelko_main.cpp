// Strelko: prints composed HP-GL pages on an HP LaserJet from a sorted
// store of all their vectors, reading every plot file once.
#include "../platform/program_info.h"
#include "strelko.h"

namespace {

constexpr ProgramInfo Strelko{
    "strelko",
    "Usage: strelko [/v | /V | /? | ?]\n"
    "Prints composed HP-GL pages on an HP LaserJet as monochrome PCL raster\n"
    "graphics at 300 dots per inch from a sorted store of all their vectors,\n"
    "reading every plot file once, and on request writes the composed page as one\n"
    "new HP-GL file.\n"
    "\n"
    "  /v, /V     preview each page on the screen before it is printed\n"
    "  /?, ?      show the short usage lines and exit\n"
    "\n"
    "Everything else is asked at the console: per page up to four plot files\n"
    "(default type .PLT), their scale, rotation and origin, the outputs, the PCL\n"
    "output file or device, the placement and the pens' line thickness. The run\n"
    "log is STRELKO.LOG. Answers may come from a pipe or a file, one per line.\n"};

}  // namespace

int main(int argc, char** argv) {
  // "/?", "?", "/v" and "/V" keep their meaning; only these two are added.
  if (AnswerInfoRequest(InfoRequestOf(argc, argv), Strelko)) return 0;
  return RunStrelko(argc, argv);
}
