/*
 * Writes the plot text to a file in the folder, then runs the interpreter over that file.
 */
#include <fstream>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "platform/files.h"
#include "tests/frontend/frontend_hooks.h"

void InterpretPlotText(const std::string& folder, const std::string& hpgl) {
  const std::string path = folder + "/plot.plt";
  {
    // The inner scope closes the stream, flushing the text before the file is reopened.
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
