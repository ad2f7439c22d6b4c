#include "print/page_driver.h"

#include "platform/format.h"

void ConsoleBandProgress::operator()(const BandProgress& progress) const {
  switch (progress.step) {
    case BandStep::Drawing:
      ConsoleWrite("Rasterizing...");
      break;
    case BandStep::Sending:
      ConsoleWrite("Printing...");
      break;
    case BandStep::Sent:
      ConsoleWriteLine(FormatInteger(DonePercentage(progress), 3) + "% Done");
      break;
  }
}
