/*
 * Runs plot text through the interpreter by way of a real file, plot.plt in the given folder.
 */
#include <fstream>

#include "../../platform/files.h"
#include "frontend_hooks.h"
#include "input_reader.h"
#include "interpreter.h"

void InterpretPlotText(const std::string& folder, const std::string& hpgl) {
  const std::string path = folder + "/plot.plt";
  {
    // The inner block closes the stream, so the text is flushed before the file is reopened.
    std::ofstream out(path, std::ios::binary);
    out << hpgl;
  }
  static ByteFile file;
  if (IsOpen(file)) CloseByteFile(file);
  if (!OpenByteFile(file, path)) return;
  SetInputFile(&file);
  InterpretFile();
  CloseByteFile(file);
}
