// Strelkos: prints composed HP-GL pages on an HP LaserJet, one pass over the
// plot files per band of the page.
#include "../platform/program_info.h"
#include "strelkos.h"

namespace {

constexpr ProgramInfo Strelkos{
    "strelkos",
    "Usage: strelkos [/v | /V | /? | ?]\n"
    "Prints composed HP-GL pages on an HP LaserJet as monochrome PCL raster\n"
    "graphics at 300 dots per inch, reading the plot files once for every band of\n"
    "the page, and on request writes the composed page as one new HP-GL file.\n"
    "\n"
    "  /v, /V     preview each page on the screen before it is printed\n"
    "  /?, ?      show the short usage lines and exit\n"
    "\n"
    "Everything else is asked at the console: per page up to four plot files\n"
    "(default type .PLT), their scale, rotation and origin, the outputs, the PCL\n"
    "output file or device, the placement and the pens' line thickness. The run\n"
    "log is STRELKOS.LOG. Answers may come from a pipe or a file, one per line.\n"};

}  // namespace

int main(int argc, char** argv) {
  // "/?", "?", "/v" and "/V" keep their meaning; only these two are added.
  if (AnswerInfoRequest(InfoRequestOf(argc, argv), Strelkos)) return 0;
  return RunStrelkos(argc, argv);
}
