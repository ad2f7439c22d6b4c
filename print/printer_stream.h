// The raw byte stream to the printer: a print file, a printer device or a
// "|command", collected in a 10000-byte buffer and written in large blocks.
// A full disk ends the run with "Disk write error" (exit code 1) and
// removes the partial output; any other failure is the run-time error report, which also
// removes a partial print file, so no half-written page is left behind.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

constexpr std::size_t PrinterBufferSize = 10000;

struct PrinterStream {
  RawOutput output;
  unsigned char buffer[PrinterBufferSize];
  std::size_t count = 0;  // bytes in the buffer
  // Called on a full disk after the console line, before the output goes:
  // the LaserJet programs write "Disk write error" into their run log there.
  // Null for the DeskJet program.
  void (*fullDiskReport)(void* context) = nullptr;
  void* fullDiskContext = nullptr;
  // A run from the command line writes all its pages into one output: it
  // is opened by the first page and closed by ReleasePrinter at the end.
  bool heldForRun = false;
};

extern PrinterStream Printer;

void OpenPrinter(const std::string& name, void (*fullDiskReport)(void* context) = nullptr,
                 void* fullDiskContext = nullptr);
void FlushPrinter();
inline void PutPrinterByte(unsigned char byte) {
  Printer.buffer[Printer.count++] = byte;
  if (Printer.count == PrinterBufferSize) FlushPrinter();
}
void PutPrinterBytes(const unsigned char* bytes, std::size_t count);
void PutPrinterText(std::string_view text);
// Flushes and closes; the output stays. A held output is only flushed.
void ClosePrinter();
// The end of a held output: closed as ClosePrinter closes (nothing when no
// page opened it).
void ReleasePrinter();
