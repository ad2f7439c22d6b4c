// Files and devices by name: plot files read in blocks of bytes, text files
// written with CR LF line ends, and raw byte output to a file or a character
// device (a terminal device is switched to raw mode). Failures other than a
// failed open end the program with the run-time error report.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

struct ByteFile {
  int fd = -1;
  std::string name;
};
bool OpenByteFile(ByteFile& file, const std::string& name);  // false: cannot be opened
int ReadBlock(ByteFile& file, unsigned char* buffer, int size);  // bytes read, 0 at end
// Opens a plot file spec that the program completed with the default
// extension ".PLT". On Linux plot files are mostly spelled ".plt", so when
// the name ends in its only point as ".PLT" and no such file exists, the
// same name with ".plt" is opened; spec then holds that name.
bool OpenPlotFile(ByteFile& file, std::string& spec);
void RewindByteFile(ByteFile& file);
void CloseByteFile(ByteFile& file);
bool IsOpen(const ByteFile& file);

// An open text file is registered by its address, so that the run-time
// error report can flush it: the record must not move while it is open.
struct TextFile {
  std::FILE* stream = nullptr;
  std::string name;
};
void CreateTextFile(TextFile& file, const std::string& name);  // replaces an old file
void WriteText(TextFile& file, std::string_view text);
void WriteTextLine(TextFile& file, std::string_view text = {});  // text and CR LF
void CloseTextFile(TextFile& file);
bool IsOpen(const TextFile& file);

// Unbuffered: every WriteRaw goes straight to the file or device.
struct RawOutput {
  int fd = -1;
  std::string name;
};
void OpenRawOutput(RawOutput& out, const std::string& name);  // file or device; raw mode for a tty
void WriteRaw(RawOutput& out, const unsigned char* bytes, std::size_t count);
void CloseRawOutput(RawOutput& out);

bool DeleteFile(const std::string& name);
