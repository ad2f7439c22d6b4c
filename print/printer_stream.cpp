#include "print/printer_stream.h"

#include <cstring>

#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/end_of_run.h"
#include "platform/runtime_error.h"

PrinterStream Printer;

namespace {

// Registered while the output is open: a run-time error elsewhere must not
// leave a partial print file that looks like a finished one.
void AbandonOnError(void* target) { AbandonRawOutput(static_cast<PrinterStream*>(target)->output); }

[[noreturn]] void DiskWriteError() {
  UnregisterOpenOutput(&Printer);
  ConsoleWriteFailureLine("Disk write error");
  WriteFileErrorLine("cannot write", Printer.output.name, Printer.output.lastError);
  if (Printer.fullDiskReport != nullptr) Printer.fullDiskReport(Printer.fullDiskContext);
  AbandonRawOutput(Printer.output);
  Printer.count = 0;
  EndRun(1);  // the page could not be written
}

}  // namespace

void OpenPrinter(const std::string& name, void (*fullDiskReport)(void* context), void* fullDiskContext) {
  if (Printer.heldForRun && Printer.output.fd >= 0) return;  // the next page of the run
  OpenRawOutput(Printer.output, name);
  Printer.count = 0;
  Printer.fullDiskReport = fullDiskReport;
  Printer.fullDiskContext = fullDiskContext;
  RegisterOpenOutput(&Printer, AbandonOnError);
}

void FlushPrinter() {
  if (Printer.count == 0) return;
  const std::size_t wrote = WriteRawUntilFull(Printer.output, Printer.buffer, Printer.count);
  if (wrote != Printer.count) DiskWriteError();
  Printer.count = 0;
}

void PutPrinterBytes(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    std::size_t room = PrinterBufferSize - Printer.count;
    std::size_t take = count < room ? count : room;
    std::memcpy(Printer.buffer + Printer.count, bytes, take);
    Printer.count += take;
    bytes += take;
    count -= take;
    if (Printer.count == PrinterBufferSize) FlushPrinter();
  }
}

void PutPrinterText(std::string_view text) {
  PutPrinterBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void ClosePrinter() {
  FlushPrinter();
  if (Printer.heldForRun) return;
  // Still registered: a close that fails (or a print command that fails)
  // removes a partial print file through the error report.
  CloseRawOutput(Printer.output);
  UnregisterOpenOutput(&Printer);
}

void ReleasePrinter() {
  Printer.heldForRun = false;
  if (Printer.output.fd >= 0) ClosePrinter();
}
