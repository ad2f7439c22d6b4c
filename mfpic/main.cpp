// Zenkett: converts HP-GL plots into METAFONT characters for the MFPIC macros.
#include "../platform/program_info.h"
#include "converter.h"

namespace {

constexpr ProgramInfo Zenkett{
    "zenkett",
    "Usage: zenkett [--help | --version]\n"
    "Converts HP-GL plots into METAFONT source for the MFPIC macros: every composed\n"
    "page of up to four plot files becomes one METAFONT character.\n"
    "\n"
    "Everything else is asked at the console: the output file (default type .MF;\n"
    "its run log is named after it, type .LOG), then per page the plot files\n"
    "(default type .PLT), their scale, rotation and origin and a preview. Answers\n"
    "may come from a pipe or a file, one per line.\n"};

}  // namespace

int main(int argc, char** argv) {
  // The converter takes no command line; only the two usual questions.
  if (AnswerInfoRequest(InfoRequestOf(argc, argv), Zenkett)) return 0;
  return RunZenkett();
}
